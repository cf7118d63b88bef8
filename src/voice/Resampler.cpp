/*
 * Resamples by linear interpolation into int16 and carries the fractional position across blocks,
 * so output spacing stays even at block edges.
 */
#include "Resampler.h"

#include <algorithm>
#include <cmath>

namespace zd {

namespace {

std::int16_t toInt16(float sample)
{
    // Clamps first, then scales by 32767, so 1.0 gives 32767 and -1.0 gives -32767.
    return std::int16_t(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

} // namespace

void Resampler::convert(std::span<const float> block, int inputRate, std::vector<std::int16_t>& out)
{
    if (block.empty() || inputRate <= 0)
        return;
    if (inputRate != m_inputRate) {
        m_inputRate = inputRate;
        m_position = 0;
    }
    if (inputRate == m_outputRate) {
        for (float s : block)
            out.push_back(toInt16(s));
        m_previous = block.back();
        return;
    }
    // For 48 kHz to 16 kHz, step is 3. A 480-sample block starting at position 0 gives positions
    // 0, 3, …, 477, which is 160 samples, and the position ends at 480 − 480 = 0.
    const double step = double(inputRate) / m_outputRate;
    const auto n = double(block.size());
    // Positions in [-1, 0) interpolate from the previous block's last sample.
    for (; m_position < n - 1; m_position += step) {
        const double floorPos = std::floor(m_position);
        const auto i = std::ptrdiff_t(floorPos);
        const float a = i < 0 ? m_previous : block[size_t(i)];
        const float b = block[size_t(i + 1)];
        const double t = m_position - floorPos;
        out.push_back(toInt16(float(a + (b - a) * t)));
    }
    m_position -= n;
    m_previous = block.back();
}

} // namespace zd
