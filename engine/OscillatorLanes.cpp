/*
 * Copies a voice's bank oscillators and osc2 into lane vectors for side-by-side processing, then
 * writes the phases back. Lane k goes to vector k / width, slot k % width; with four lanes to a
 * vector, osc2 (lane 7) lands in vector 1, slot 3.
 */
#include "engine/OscillatorLanes.h"

namespace
{
const Oscillator& laneOscillator(const OscillatorBank& bank, const Oscillator& osc2, int k) noexcept
{
    return k < OscillatorBank::size ? *bank.oscillators.getUnchecked(k) : osc2;
}
} // namespace

OscillatorLanes gatherLanes(const OscillatorBank& bank, const Oscillator& osc2) noexcept
{
    OscillatorLanes lanes;
    for (int k = 0; k < OscillatorLanes::count; ++k)
    {
        const Oscillator& oscillator = laneOscillator(bank, osc2, k);
        const int v = k / OscillatorLanes::width, i = k % OscillatorLanes::width;
        lanes.phase[v][i] = oscillator.phase;
        lanes.increment[v][i] = oscillator.increment;
        lanes.incrementCycles[v][i] = oscillator.incrementCycles;
        lanes.amplitude[v][i] = oscillator.amplitude;
    }
    return lanes;
}

// Only the phases are written back, because sawSample advances the phases and leaves the
// increments and amplitudes untouched.
void storePhases(const OscillatorLanes& lanes, OscillatorBank& bank, Oscillator& osc2) noexcept
{
    for (int k = 0; k < OscillatorLanes::count; ++k)
    {
        const float phase = lanes.phase[k / OscillatorLanes::width][k % OscillatorLanes::width];
        if (k == OscillatorLanes::osc2Lane)
            osc2.phase = phase;
        else
            bank.oscillators.getUnchecked(k)->phase = phase;
    }
}
