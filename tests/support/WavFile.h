/*
 * Reads a 16-bit PCM WAV file into floats by walking its RIFF chunks: the "fmt " chunk sets the
 * channel count, rate and bit depth, and the first "data" chunk after it is converted and
 * returned. Any other outcome gives nullopt: the file cannot be opened, it has no RIFF/WAVE
 * header, or no 16-bit data chunk follows a format chunk.
 */
#pragma once

#include <QFile>
#include <QtEndian>

#include <optional>
#include <vector>

// A 16-bit PCM WAV file's first channel as floats, for feeding recorded speech to the voice stack.
struct WavSound {
    std::vector<float> samples;
    int sampleRate = 0;
    double seconds() const { return sampleRate ? double(samples.size()) / sampleRate : 0; }
};

inline std::optional<WavSound> readWav(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    WavSound sound;
    int channels = 0;
    int bits = 0;
    // Chunks begin after the 12-byte RIFF header. A data chunk met before "fmt " is skipped,
    // because bits is still 0.
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        qsizetype size = u32(at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && body + 16 <= bytes.size()) {
            channels = u16(body + 2);
            sound.sampleRate = int(u32(body + 4));
            bits = u16(body + 14);
        } else if (id == "data" && bits == 16 && channels > 0) {
            // espeak-ng writing to a file it cannot seek leaves the data size unset.
            size = std::min(size, bytes.size() - body);
            // Steps one whole frame at a time and keeps only the first channel's sample, so stereo
            // advances 4 bytes per sample.
            for (qsizetype i = body; i + 2 * channels <= body + size; i += 2 * channels)
                sound.samples.push_back(float(qint16(u16(i))) / 32768.0f);
            return sound;
        }
        // Odd-sized chunks carry one pad byte, so a chunk of size 7 advances 8 bytes past its
        // body.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}
