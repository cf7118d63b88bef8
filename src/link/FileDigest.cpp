#include "FileDigest.h"

#include <QByteArray>
#include <QFile>

#include <openssl/evp.h>

#include <vector>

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
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

std::optional<QString> sha256OfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;

    constexpr qint64 blockSize = 65536;
    std::vector<char> block(blockSize);
    Sha256 digest;
    for (;;) {
        const qint64 read = file.read(block.data(), blockSize);
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        if (!digest.update(block.data(), read))
            return std::nullopt;
    }
    return digest.hex();
}

} // namespace zd
