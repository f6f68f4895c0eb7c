#pragma once

#include "engine/LaneVector.h"
#include "engine/OscillatorBank.h"

// A voice's eight oscillators side by side (the bank's seven, then osc2) in two vectors
// of four, so that every lane's arithmetic runs at once.
struct OscillatorLanes
{
    static constexpr int count = OscillatorBank::size + 1;
    static constexpr int osc2Lane = OscillatorBank::size;
    static constexpr int width = Lanes::width;
    static constexpr int vectors = count / width;
    using Vector = Lanes::Vector;
    using Mask = Lanes::Mask;

    Vector phase[vectors], increment[vectors], incrementCycles[vectors], amplitude[vectors];
};

OscillatorLanes gatherLanes(const OscillatorBank& bank, const Oscillator& osc2) noexcept;
void storePhases(const OscillatorLanes& lanes, OscillatorBank& bank, Oscillator& osc2) noexcept;

// sawValue in every lane at once: the correction near the wrap applies in the lanes that
// need it, with the same arithmetic.
inline OscillatorLanes::Vector sawValues(const OscillatorLanes::Vector& t, const OscillatorLanes::Vector& dt,
                                         const OscillatorLanes::Vector& amplitude) noexcept
{
    using Vector = OscillatorLanes::Vector;
    using Mask = OscillatorLanes::Mask;
    const Mask below = t < dt;
    const Mask above = ~below & (t > 1.0f - dt);
    const Vector u = (below ? t : t - 1.0f) / dt;
    const Vector belowCorrection = 2.0f * u - u * u - 1.0f;
    const Vector aboveCorrection = u * u + 2.0f * u + 1.0f;
    const Vector correction = below ? belowCorrection : (above ? aboveCorrection : Vector{});
    return (2.0f * t - 1.0f - correction) * amplitude;
}

// The next sample of every lane's sawtooth (sawValue at the current phase), advancing
// the phases. Outside the wraps' correction regions, which are rare, the lanes skip the
// correction: subtracting a correction of 0 changes nothing.
inline void sawSample(OscillatorLanes& lanes, OscillatorLanes::Vector (&values)[OscillatorLanes::vectors]) noexcept
{
    using Vector = OscillatorLanes::Vector;

    Vector t[OscillatorLanes::vectors];
    OscillatorLanes::Mask nearWrap{};
    for (int v = 0; v < OscillatorLanes::vectors; ++v)
    {
        t[v] = lanes.phase[v] / twoPi;
        nearWrap |= (t[v] < lanes.incrementCycles[v]) | (t[v] > 1.0f - lanes.incrementCycles[v]);
    }

    if (Lanes::any(nearWrap))
        for (int v = 0; v < OscillatorLanes::vectors; ++v)
            values[v] = sawValues(t[v], lanes.incrementCycles[v], lanes.amplitude[v]);
    else
        for (int v = 0; v < OscillatorLanes::vectors; ++v)
            values[v] = (2.0f * t[v] - 1.0f) * lanes.amplitude[v];

    for (int v = 0; v < OscillatorLanes::vectors; ++v)
    {
        // Past 2 pi, 2 pi comes off; elsewhere subtracting 0 changes nothing.
        const Vector phase = lanes.phase[v] + lanes.increment[v];
        lanes.phase[v] = phase - reinterpret_cast<Vector>((phase >= twoPi) &
                                                          reinterpret_cast<OscillatorLanes::Mask>(Vector{} + twoPi));
    }
}

inline void sawSample(OscillatorLanes& lanes, float (&values)[OscillatorLanes::count]) noexcept
{
    OscillatorLanes::Vector vectors[OscillatorLanes::vectors];
    sawSample(lanes, vectors);
    for (int k = 0; k < OscillatorLanes::count; ++k)
        values[k] = vectors[k / OscillatorLanes::width][k % OscillatorLanes::width];
}
