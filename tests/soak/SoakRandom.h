#pragma once

#include <QByteArray>

#include <cstdint>

namespace zd::soak {

// A small, fast generator whose stream depends on the seed alone, so that a session replays
// exactly from its seed on any machine.
class SoakRandom {
public:
    explicit SoakRandom(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    QByteArray bytes(qsizetype size)
    {
        QByteArray out(size, Qt::Uninitialized);
        for (qsizetype at = 0; at < size; at += 8) {
            const std::uint64_t word = next();
            for (qsizetype i = 0; i < 8 && at + i < size; ++i)
                out[at + i] = char(word >> (8 * i));
        }
        return out;
    }

private:
    std::uint64_t m_state;
};

// The random numbers one step of a session draws, all of them whether or not its event then acts:
// leaving an event out keeps every later step the same, which is what minimising relies on.
struct StepDraw {
    std::uint64_t delay;
    std::uint64_t event;
    std::uint64_t first;
    std::uint64_t second;

    static StepDraw from(SoakRandom& random) { return {random.next(), random.next(), random.next(), random.next()}; }

    // A number in [0, n) from one of the draws.
    static int pick(std::uint64_t draw, int n) { return n > 0 ? int(draw % std::uint64_t(n)) : 0; }
    // A fraction in [0, 1) from one of the draws.
    static double fraction(std::uint64_t draw) { return double(draw >> 11) * 0x1.0p-53; }
};

} // namespace zd::soak
