/*
 * Builds a bank of seven sawtooth oscillators with fixed, slightly spread starting phases, owned
 * by a juce::OwnedArray. Free functions set the ratio, pitch and amplitude of all seven at once,
 * reset them, and report the average of any one field. The phase step depends on the ratio, so
 * setBankRatio must come before tuneBank for a new ratio to affect the increments.
 */
#include "engine/OscillatorBank.h"

#include <array>

namespace
{
// Steps of 0.03 radians around 0, the seventh step (+0.105) left out.
constexpr std::array<float, OscillatorBank::size> initialBankPhases{ -0.105f, -0.075f, -0.045f, -0.015f,
                                                                     0.015f,  0.045f,  0.075f };

template <typename Field> float mean(const OscillatorBank& bank, Field field) noexcept
{
    // The generic helper takes a pointer to an Oscillator field. Dividing by size assumes the bank
    // holds exactly size oscillators, which the constructor guarantees by adding one per initial
    // phase.
    float sum = 0.0f;
    for (const auto* oscillator : bank.oscillators)
        sum += oscillator->*field;
    return sum / static_cast<float>(OscillatorBank::size);
}
} // namespace

void tuneOscillator(Oscillator& oscillator, float period) noexcept
{
    oscillator.period = period;
    // For a period of 100 samples at ratio 1, the increment is 2 pi / 100, about 0.0628 radians,
    // and incrementCycles is 0.01.
    oscillator.increment = twoPi / (oscillator.ratio * period);
    oscillator.incrementCycles = oscillator.increment / twoPi;
}

void resetOscillator(Oscillator& oscillator) noexcept
{
    // The period is kept but the steps are zeroed, so the oscillator holds its initial phase until
    // it is tuned again.
    oscillator.increment = 0.0f;
    oscillator.incrementCycles = 0.0f;
    oscillator.phase = oscillator.initialPhase;
}

OscillatorBank::OscillatorBank()
{
    // Reserving the storage up front means the seven add calls never reallocate the array.
    oscillators.ensureStorageAllocated(size);
    for (const float phase : initialBankPhases)
    {
        auto* oscillator = oscillators.add(new Oscillator);
        oscillator->initialPhase = phase;
        oscillator->phase = phase;
    }
}

void setBankRatio(OscillatorBank& bank, float ratio) noexcept
{
    bank.ratio = ratio;
    // Only the ratio is stored here; the increments keep their old value until the next tuneBank.
    for (auto* oscillator : bank.oscillators)
        oscillator->ratio = ratio;
}

void tuneBank(OscillatorBank& bank, float period) noexcept
{
    bank.period = period;
    for (auto* oscillator : bank.oscillators)
        tuneOscillator(*oscillator, period);
}

void setBankAmplitude(OscillatorBank& bank, float amplitude) noexcept
{
    for (auto* oscillator : bank.oscillators)
        oscillator->amplitude = amplitude;
}

void resetBank(OscillatorBank& bank) noexcept
{
    for (auto* oscillator : bank.oscillators)
        resetOscillator(*oscillator);
}

float meanPeriod(const OscillatorBank& bank) noexcept
{
    return mean(bank, &Oscillator::period);
}

float meanPhase(const OscillatorBank& bank) noexcept
{
    return mean(bank, &Oscillator::phase);
}

float meanIncrement(const OscillatorBank& bank) noexcept
{
    return mean(bank, &Oscillator::increment);
}

float meanAmplitude(const OscillatorBank& bank) noexcept
{
    return mean(bank, &Oscillator::amplitude);
}
