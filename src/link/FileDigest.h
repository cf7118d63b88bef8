#pragma once

#include <QString>

#include <openssl/types.h>

#include <memory>
#include <optional>

namespace zd {

// SHA-256 over data fed in pieces. OpenSSL's EVP uses the processor's SHA extensions;
// QCryptographicHash is several times slower here.
class Sha256 {
public:
    Sha256();
    // False when OpenSSL refuses the data (or could not set up the digest).
    bool update(const char* data, qint64 size);
    // The digest of everything fed so far as 64 lower-case hexadecimal digits; call once.
    std::optional<QString> hex();

private:
    struct ContextFree {
        void operator()(EVP_MD_CTX* context) const;
    };
    std::unique_ptr<EVP_MD_CTX, ContextFree> m_context;
};

} // namespace zd
