/*
 * Writes tar archives of regular files in memory, in the ustar format, and wraps bytes in gzip
 * with zlib. makeTar lays down a 512-byte header for each entry, its contents padded to a whole
 * block, and two zero blocks at the end; gzipCompress turns any bytes into one gzip stream;
 * makeTarGz chains the two. Every entry gets the same mtime, mode 0644 and owner and group ids 0.
 */
#include "PuckArchive.h"

#include <zlib.h>

#include <cstring>

namespace zd::sim {

namespace {

constexpr int BLOCK = 512;

// E.g. width 8 and 0644 give "0000644" and a NUL.
void putOctal(char* field, int width, qint64 value)
{
    // width - 1 digits and a terminating NUL, as ustar readers expect.
    const QByteArray digits = QByteArray::number(value, 8).rightJustified(width - 1, '0');
    std::memcpy(field, digits.constData(), size_t(width - 1));
    field[width - 1] = '\0';
}

QByteArray tarHeader(const ArchiveEntry& entry, qint64 mtime)
{
    QByteArray header(BLOCK, '\0');
    char* h = header.data();
    // At most 99 bytes of the name are kept, so its 100-byte field always ends in a NUL.
    const QByteArray name = entry.path.toUtf8().left(99);
    std::memcpy(h, name.constData(), size_t(name.size()));
    putOctal(h + 100, 8, 0644);
    putOctal(h + 108, 8, 0);
    putOctal(h + 116, 8, 0);
    putOctal(h + 124, 12, entry.contents.size());
    putOctal(h + 136, 12, mtime);
    std::memset(h + 148, ' ', 8); // the checksum is computed with its own field as spaces
    // Type '0' is a regular file; then come the "ustar" magic with its NUL, version "00", and the
    // owner and group names.
    h[156] = '0';
    std::memcpy(h + 257, "ustar", 6);
    std::memcpy(h + 263, "00", 2);
    std::memcpy(h + 265, "zuve", 4);
    std::memcpy(h + 297, "zuve", 4);
    // The sum of all 512 bytes, taken with the checksum field as spaces, is stored as six octal
    // digits, a NUL and a space.
    unsigned checksum = 0;
    for (int i = 0; i < BLOCK; ++i)
        checksum += static_cast<unsigned char>(h[i]);
    const QByteArray sum = QByteArray::number(checksum, 8).rightJustified(6, '0');
    std::memcpy(h + 148, sum.constData(), 6);
    h[154] = '\0';
    h[155] = ' ';
    return header;
}

} // namespace

QByteArray gzipCompress(const QByteArray& data)
{
    z_stream stream{};
    // 16 + 15 window bits asks zlib for a gzip wrapper rather than a zlib one.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound sizes the buffer for the whole output, so the single deflate call with Z_FINISH
    // can end the stream.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    // Any other result gives an empty array, as a failed setup does.
    return result == Z_STREAM_END ? out : QByteArray();
}

QByteArray makeTarGz(const QList<ArchiveEntry>& entries, qint64 modifiedUnixSeconds)
{
    return gzipCompress(makeTar(entries, modifiedUnixSeconds));
}

QByteArray makeTar(const QList<ArchiveEntry>& entries, qint64 modifiedUnixSeconds)
{
    QByteArray tar;
    for (const ArchiveEntry& entry : entries) {
        tar += tarHeader(entry, modifiedUnixSeconds);
        tar += entry.contents;
        // Pads to the next block: 100 bytes of contents take 412 of padding, while 512 or 0 take
        // none.
        const qsizetype padding = (BLOCK - entry.contents.size() % BLOCK) % BLOCK;
        tar += QByteArray(padding, '\0');
    }
    // With no entries the archive is just these 1024 zero bytes.
    tar += QByteArray(2 * BLOCK, '\0'); // end of archive
    return tar;
}

QList<ArchiveEntry> simulatedPuckConfiguration()
{
    return {
        {QStringLiteral("puck/config/assistant.json"),
         R"({"wake_word":"zuve","voice":"ember","language":"en-US","models":["zuve-core-3b","whisper-tiny","piper-ember"]})"
         "\n"},
        {QStringLiteral("puck/config/network.json"), R"({"ble":{"name":"Zuve Puck","tx_power_dbm":4},"wifi":{"enabled":false}})"
                                                     "\n"},
        {QStringLiteral("puck/config/privacy.json"), R"({"retain_transcripts_days":7,"telemetry_upload":false})"
                                                     "\n"},
        {QStringLiteral("puck/keys/device.pub"),
         "-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VwAyEAq7R0ZlVq3mN1m0s9y0xgJ8Hk2yC6c8m3Z6hXwZ1uF9Q=\n-----END PUBLIC KEY-----\n"},
        {QStringLiteral("puck/VERSION"), "zuve-os 2.4.1\n"},
    };
}

} // namespace zd::sim
