#pragma once

#include "engine/OscillatorBank.h"

// A voice's eight oscillators side by side (the bank's seven, then osc2) in two vectors
// of four, so that every lane's arithmetic runs at once; vector arithmetic rounds each
// lane exactly as the scalar operations do. The vector types are the GCC and Clang
// vector extensions, which also give the division the framework's SIMD types lack.
struct OscillatorLanes
{
    static constexpr int count = OscillatorBank::size + 1;
    static constexpr int osc2Lane = OscillatorBank::size;
    static constexpr int width = 4;
    static constexpr int vectors = count / width;
    using Vector = float __attribute__((vector_size(width * sizeof(float))));
    using Mask = int __attribute__((vector_size(width * sizeof(int))));

    Vector phase[vectors], increment[vectors], incrementCycles[vectors], amplitude[vectors];
};

OscillatorLanes gatherLanes(const OscillatorBank& bank, const Oscillator& osc2) noexcept;
void storePhases(const OscillatorLanes& lanes, OscillatorBank& bank, Oscillator& osc2) noexcept;

// The next sample of every lane's sawtooth (sawValue at the current phase), advancing
// the phases. Outside the wraps' correction regions, which are rare, the lanes share
// one branch-free path.
inline void sawSample(OscillatorLanes& lanes, float (&values)[OscillatorLanes::count]) noexcept
{
    using Vector = OscillatorLanes::Vector;
    constexpr int width = OscillatorLanes::width;

    Vector t[OscillatorLanes::vectors];
    OscillatorLanes::Mask nearWrap{};
    for (int v = 0; v < OscillatorLanes::vectors; ++v)
    {
        t[v] = lanes.phase[v] / twoPi;
        nearWrap |= (t[v] < lanes.incrementCycles[v]) | (t[v] > 1.0f - lanes.incrementCycles[v]);
    }

    if ((nearWrap[0] | nearWrap[1] | nearWrap[2] | nearWrap[3]) != 0)
    {
        for (int k = 0; k < OscillatorLanes::count; ++k)
        {
            const int v = k / width, i = k % width;
            values[k] = sawValue(t[v][i], lanes.incrementCycles[v][i], lanes.amplitude[v][i]);
        }
    }
    else
    {
        // sawValue without a correction: subtracting a correction of 0 changes nothing.
        for (int v = 0; v < OscillatorLanes::vectors; ++v)
        {
            const Vector value = (2.0f * t[v] - 1.0f) * lanes.amplitude[v];
            for (int i = 0; i < width; ++i)
                values[v * width + i] = value[i];
        }
    }

    for (int v = 0; v < OscillatorLanes::vectors; ++v)
    {
        const Vector phase = lanes.phase[v] + lanes.increment[v];
        lanes.phase[v] = phase >= twoPi ? phase - twoPi : phase;
    }
}
