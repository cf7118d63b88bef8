// zd-sounds: synthesises the start-up screen's background music into a folder, as
// "loading_music.wav": a calm pad that loops without a seam. The spoken lines come from espeak-ng
// (resources/CMakeLists.txt); this program makes what no voice can.
//
// The loop is seamless by construction: every partial has a whole number of cycles in the loop's
// length, and so does every slow movement (the chord change, the swell), so the sample after the
// last one is exactly the first.
#include <QFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr int SampleRate = 44100;
constexpr int LoopSeconds = 24;
constexpr int Frames = SampleRate * LoopSeconds;

// The nearest frequency with a whole number of cycles in the loop.
double onLoopGrid(double hz)
{
    return std::round(hz * LoopSeconds) / LoopSeconds;
}

double note(int midi)
{
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

struct Voice {
    double hz;
    double gain;
};

// Two open chords a fifth apart (D add9 and G add9 over D), voiced low and wide.
std::vector<Voice> chord(std::initializer_list<int> notes)
{
    std::vector<Voice> voices;
    double gain = 1.0;
    for (int midi : notes) {
        voices.push_back({note(midi), gain});
        gain *= 0.78; // upper voices softer, so the pad stays dark and calm
    }
    return voices;
}

struct Stereo {
    std::vector<double> left, right;
};

// One voice: a detuned pair (one a little sharp on the left, one a little flat on the right)
// for a slow chorus, and a faint octave for body.
void addVoice(Stereo& out, const Voice& voice, const std::vector<double>& weight)
{
    const double detune = 3.0 / LoopSeconds; // 0.125 Hz: an eight-second beat
    const double sharp = 2 * Pi * onLoopGrid(voice.hz + detune);
    const double flat = 2 * Pi * onLoopGrid(voice.hz - detune);
    const double octave = 2 * Pi * onLoopGrid(2 * voice.hz);
    for (int i = 0; i < Frames; ++i) {
        const double t = double(i) / SampleRate;
        const double g = voice.gain * weight[i];
        const double body = 0.12 * std::sin(octave * t);
        out.left[i] += g * (std::sin(sharp * t) + body);
        out.right[i] += g * (std::sin(flat * t + 0.7) + body);
    }
}

Stereo pad()
{
    Stereo out{std::vector<double>(Frames), std::vector<double>(Frames)};
    // The two chords cross-fade once per loop, on a raised cosine: never both silent, never a step.
    std::vector<double> first(Frames), second(Frames);
    for (int i = 0; i < Frames; ++i) {
        const double phase = 2 * Pi * i / Frames;
        first[i] = 0.5 * (1 + std::cos(phase));
        second[i] = 1 - first[i];
    }
    for (const Voice& v : chord({50, 57, 62, 64, 69, 76}))
        addVoice(out, v, first);
    for (const Voice& v : chord({50, 55, 62, 67, 69, 74}))
        addVoice(out, v, second);
    // A slow swell, twice per loop, so the pad breathes.
    for (int i = 0; i < Frames; ++i) {
        const double swell = 0.82 + 0.18 * std::sin(2 * Pi * 2 * i / Frames);
        out.left[i] *= swell;
        out.right[i] *= swell;
    }
    double peak = 0;
    for (int i = 0; i < Frames; ++i)
        peak = std::max({peak, std::abs(out.left[i]), std::abs(out.right[i])});
    const double scale = 0.35 / peak; // about -9 dBFS: background music under the spoken lines
    for (int i = 0; i < Frames; ++i) {
        out.left[i] *= scale;
        out.right[i] *= scale;
    }
    return out;
}

void putLE(QByteArray& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
}

// 16-bit PCM WAV: what GStreamer's wavparse plays on any Debian install.
QByteArray wav(const Stereo& sound)
{
    const std::uint32_t dataBytes = std::uint32_t(Frames) * 2 * 2;
    QByteArray bytes;
    bytes.reserve(int(dataBytes) + 44);
    bytes.append("RIFF");
    putLE(bytes, 36 + dataBytes, 4);
    bytes.append("WAVEfmt ");
    putLE(bytes, 16, 4);
    putLE(bytes, 1, 2); // PCM
    putLE(bytes, 2, 2); // channels
    putLE(bytes, SampleRate, 4);
    putLE(bytes, SampleRate * 4, 4);
    putLE(bytes, 4, 2);
    putLE(bytes, 16, 2);
    bytes.append("data");
    putLE(bytes, dataBytes, 4);
    for (int i = 0; i < Frames; ++i)
        for (double sample : {sound.left[i], sound.right[i]})
            putLE(bytes, std::uint16_t(std::int16_t(std::lround(std::clamp(sample, -1.0, 1.0) * 32767))), 2);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zd-sounds OUTPUT-FOLDER\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/loading_music.wav"));
    if (!file.open(QIODevice::WriteOnly) || file.write(wav(pad())) < 0) {
        std::fprintf(stderr, "zd-sounds: cannot write %s\n", qPrintable(file.fileName()));
        return 1;
    }
    return 0;
}
