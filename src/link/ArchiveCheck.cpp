#include "ArchiveCheck.h"

#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace zd {

namespace {

constexpr qsizetype TAR_BLOCK = 512;
constexpr qsizetype READ_SIZE = 64 * 1024;

// Walks the tar stream as it comes out of the decompressor, in pieces of any size.
class TarWalker {
public:
    // False once the stream is known to be damaged; `problem()` says why.
    bool feed(const char* bytes, qsizetype count)
    {
        while (count > 0 && !m_problem && !m_ended) {
            if (m_skip > 0) {
                const qsizetype skipped = qsizetype(std::min<qint64>(m_skip, count));
                m_skip -= skipped;
                bytes += skipped;
                count -= skipped;
                continue;
            }
            const qsizetype taken = std::min(TAR_BLOCK - qsizetype(m_header.size()), count);
            m_header.insert(m_header.end(), bytes, bytes + taken);
            bytes += taken;
            count -= taken;
            if (qsizetype(m_header.size()) == TAR_BLOCK) {
                readHeader();
                m_header.clear();
            }
        }
        return !m_problem;
    }

    // The archive ended properly: its end-of-archive block came.
    bool ended() const { return m_ended; }
    int files() const { return m_files; }
    const std::optional<QString>& problem() const { return m_problem; }

private:
    void readHeader()
    {
        const unsigned char* h = m_header.data();
        if (std::all_of(h, h + TAR_BLOCK, [](unsigned char b) { return b == 0; })) {
            // Anything after the end-of-archive block is padding that readers ignore.
            m_ended = true;
            return;
        }
        const std::optional<qint64> stored = octal(h + 148, 8);
        if (!stored || !checksumMatches(h, *stored)) {
            m_problem = QStringLiteral("bad tar checksum");
            return;
        }
        const std::optional<qint64> size = entrySize(h + 124);
        if (!size || *size < 0) {
            m_problem = QStringLiteral("bad tar header");
            return;
        }
        const char type = char(h[156]);
        // Links, devices, directories and fifos carry no data whatever their size field says.
        const bool hasData = !(type >= '1' && type <= '6');
        if (type == '0' || type == '\0' || type == '7')
            ++m_files;
        if (hasData)
            m_skip = (*size + TAR_BLOCK - 1) / TAR_BLOCK * TAR_BLOCK;
    }

    // Writers differ in whether header bytes count as signed or unsigned; both are correct tar.
    static bool checksumMatches(const unsigned char* h, qint64 stored)
    {
        qint64 unsignedSum = 0;
        qint64 signedSum = 0;
        for (qsizetype i = 0; i < TAR_BLOCK; ++i) {
            const bool inField = i >= 148 && i < 156;
            unsignedSum += inField ? ' ' : h[i];
            signedSum += inField ? ' ' : static_cast<signed char>(h[i]);
        }
        return stored == unsignedSum || stored == signedSum;
    }

    // An octal number with optional leading spaces, ended by a space, a NUL or the field's end.
    static std::optional<qint64> octal(const unsigned char* field, int width)
    {
        int i = 0;
        while (i < width && field[i] == ' ')
            ++i;
        qint64 value = 0;
        int digits = 0;
        for (; i < width && field[i] >= '0' && field[i] <= '7'; ++i, ++digits)
            value = value * 8 + (field[i] - '0');
        if (digits == 0 || (i < width && field[i] != ' ' && field[i] != '\0'))
            return std::nullopt;
        return value;
    }

    // Sizes of 8 GiB and more are written in base 256, marked by the first byte's top bit.
    static std::optional<qint64> entrySize(const unsigned char* field)
    {
        if (!(field[0] & 0x80))
            return octal(field, 12);
        qint64 value = field[0] & 0x7f;
        for (int i = 1; i < 12; ++i) {
            if (value > (std::numeric_limits<qint64>::max() >> 8))
                return std::nullopt;
            value = (value << 8) | field[i];
        }
        return value;
    }

    std::vector<unsigned char> m_header;
    qint64 m_skip = 0;
    int m_files = 0;
    bool m_ended = false;
    std::optional<QString> m_problem;
};

ArchiveCheck damaged(QString problem)
{
    return {false, 0, std::move(problem)};
}

QString inflateProblem(const z_stream& stream, int result)
{
    const QByteArray message = stream.msg ? QByteArray(stream.msg) : QByteArray();
    if (message.contains("incorrect data check"))
        return QStringLiteral("bad CRC");
    if (message.contains("incorrect length check"))
        return QStringLiteral("wrong length");
    if (message.contains("incorrect header check") || message.contains("unknown compression"))
        return QStringLiteral("not gzip");
    return result == Z_MEM_ERROR ? QStringLiteral("out of memory") : QStringLiteral("corrupt data");
}

// One gzip stream, possibly of several members, inflated into the tar walker.
class GzipReader {
public:
    explicit GzipReader(TarWalker& tar) : m_tar(tar), m_output(READ_SIZE) {}
    ~GzipReader()
    {
        if (m_initialised)
            inflateEnd(&m_stream);
    }
    GzipReader(const GzipReader&) = delete;
    GzipReader& operator=(const GzipReader&) = delete;

    // Inflates all of `bytes`; the problem when the stream or the archive in it is damaged.
    std::optional<QString> feed(const char* bytes, qsizetype count)
    {
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
        m_stream.avail_in = uInt(count);
        while (m_stream.avail_in > 0) {
            if (!m_memberOpen) {
                if (std::optional<QString> problem = startMember())
                    return problem;
            }
            const uInt before = m_stream.avail_in;
            if (std::optional<QString> problem = inflateSome())
                return problem;
            if (m_producedLast == 0 && m_stream.avail_in == before && m_memberOpen)
                return QStringLiteral("corrupt data"); // zlib took nothing and gave nothing
        }
        return std::nullopt;
    }

    // No more input: what the decompressor still holds, and whether the last member was complete.
    std::optional<QString> finish()
    {
        while (m_memberOpen) {
            m_stream.avail_in = 0;
            if (std::optional<QString> problem = inflateSome())
                return problem;
            // Nothing more came out and the member is still open: its end never arrived.
            if (m_memberOpen && m_producedLast == 0)
                return QStringLiteral("truncated");
        }
        return std::nullopt;
    }

private:
    std::optional<QString> startMember()
    {
        // 16 + 15 window bits: a gzip wrapper, whose CRC and length zlib checks at the member's end.
        const int result = m_initialised ? inflateReset(&m_stream) : inflateInit2(&m_stream, 16 + MAX_WBITS);
        if (result != Z_OK)
            return QStringLiteral("out of memory");
        m_initialised = true;
        m_memberOpen = true;
        return std::nullopt;
    }

    std::optional<QString> inflateSome()
    {
        m_stream.next_out = reinterpret_cast<Bytef*>(m_output.data());
        m_stream.avail_out = uInt(m_output.size());
        const int result = inflate(&m_stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            return inflateProblem(m_stream, result);
        m_producedLast = qsizetype(m_output.size()) - qsizetype(m_stream.avail_out);
        if (!m_tar.feed(m_output.data(), m_producedLast))
            return *m_tar.problem();
        if (result == Z_STREAM_END)
            m_memberOpen = false;
        return std::nullopt;
    }

    TarWalker& m_tar;
    z_stream m_stream{};
    bool m_initialised = false;
    bool m_memberOpen = false;
    qsizetype m_producedLast = 0;
    std::vector<char> m_output;
};

} // namespace

ArchiveCheck checkTarGz(const QString& path, const std::atomic<bool>& stop)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return damaged(QStringLiteral("cannot read: ") + file.errorString());

    TarWalker tar;
    GzipReader gzip(tar);
    std::vector<char> input(READ_SIZE);
    bool readAnything = false;
    for (;;) {
        if (stop.load(std::memory_order_relaxed))
            return damaged(QStringLiteral("check stopped"));
        const qint64 read = file.read(input.data(), READ_SIZE);
        if (read < 0)
            return damaged(QStringLiteral("cannot read: ") + file.errorString());
        if (read == 0)
            break;
        readAnything = true;
        if (std::optional<QString> problem = gzip.feed(input.data(), qsizetype(read)))
            return damaged(*problem);
    }
    if (!readAnything)
        return damaged(QStringLiteral("empty file"));
    if (std::optional<QString> problem = gzip.finish())
        return damaged(*problem);
    if (!tar.ended())
        return damaged(QStringLiteral("truncated"));
    return {true, tar.files(), QString()};
}

} // namespace zd
