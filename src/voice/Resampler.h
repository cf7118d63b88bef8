#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zd {

// Turns float PCM at any rate into 16-bit PCM at `outputRate`, block by block: linear
// interpolation whose position carries over from one block to the next, so a stream cut into
// blocks comes out as if it had been converted whole.
class Resampler {
public:
    explicit Resampler(int outputRate) : m_outputRate(outputRate) {}

    // Appends the converted samples of `block` to `out`.
    void convert(std::span<const float> block, int inputRate, std::vector<std::int16_t>& out);

private:
    int m_outputRate;
    int m_inputRate = 0;
    double m_position = 0; // of the next output sample, in input samples from the block's start
    float m_previous = 0;  // the last sample of the previous block, at position -1
};

} // namespace zd
