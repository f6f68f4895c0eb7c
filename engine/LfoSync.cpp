/*
 * Turns the song's time into the LFO phase at a control tick: while playing, from the tick's song
 * position against the cycle; stopped, by moving the last phase on by the ticks' interval, counted
 * in cycles.
 */
#include "engine/LfoSync.h"

#include "engine/OscillatorBank.h"

#include <algorithm>

namespace
{
constexpr double twoPiDouble = 6.283185307179586;

// Into 0..2 pi; anything non-finite becomes 0.
float radiansOf(double cycles) noexcept
{
    const double wrapped = cycles - std::floor(cycles);
    const auto phase = static_cast<float>(wrapped * twoPiDouble);
    // Rounding to float can land on 2 pi, and a NaN or infinity fails both tests.
    return phase >= 0.0f && phase < twoPi ? phase : 0.0f;
}
} // namespace

void LfoSync::setCycle(double quarters) noexcept
{
    cycle = std::isfinite(quarters) && quarters > 0.0 ? quarters : 0.0;
}

float LfoSync::phaseAtTick(int offset, float lastPhase, int interval) const noexcept
{
    const double cycleSamples = cycle * song.samplesPerQuarter;
    if (!song.playing)
        return radiansOf(static_cast<double>(lastPhase) / twoPiDouble + static_cast<double>(interval) / cycleSamples);

    const double position =
        song.anchorPosition + static_cast<double>(song.samplesFromAnchor + offset) / song.samplesPerQuarter;
    return radiansOf(cyclePhase(position, cycle));
}
