/*
 * Computes SHA-256 through an OpenSSL EVP context: the constructor creates and initialises it,
 * update feeds bytes and hex finalises. A context that failed setup is dropped, so both later
 * calls fail.
 */
#include "FileDigest.h"

#include <QByteArray>

#include <openssl/evp.h>

namespace zd {

void Sha256::ContextFree::operator()(EVP_MD_CTX* context) const
{
    EVP_MD_CTX_free(context);
}

Sha256::Sha256() : m_context(EVP_MD_CTX_new())
{
    if (m_context && EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) != 1)
        m_context.reset();
}

bool Sha256::update(const char* data, qint64 size)
{
    return m_context && EVP_DigestUpdate(m_context.get(), data, size_t(size)) == 1;
}

std::optional<QString> Sha256::hex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!m_context || EVP_DigestFinal_ex(m_context.get(), digest, &length) != 1)
        return std::nullopt;
    // toHex gives two lower-case digits per byte, so SHA-256's 32 bytes become 64 characters.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

} // namespace zd
