#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>

inline constexpr float twoPi = 6.2831855f;

// A sawtooth oscillator; pitch is a period in samples, the ratio a vibrato factor on
// the frequency.
struct Oscillator
{
    float period = 0.0f;
    float amplitude = 1.0f;
    float ratio = 1.0f;
    float phase = 0.0f;     // radians, 0 <= phase < 2 pi in normal running
    float increment = 0.0f; // 2 pi / (ratio * period)
    float initialPhase = 0.0f;
    float incrementCycles = 0.0f; // increment / 2 pi, kept with the increment
};

// Next sample of a sawtooth with a polynomial band-limited step (PolyBLEP) at the
// wrap; advances the phase.
inline float sawSample(Oscillator& oscillator) noexcept
{
    const float t = oscillator.phase / twoPi;
    const float dt = oscillator.incrementCycles;
    float correction = 0.0f;
    if (t < dt)
    {
        const float u = t / dt;
        correction = 2.0f * u - u * u - 1.0f;
    }
    else if (t > 1.0f - dt)
    {
        const float u = (t - 1.0f) / dt;
        correction = u * u + 2.0f * u + 1.0f;
    }

    oscillator.phase += oscillator.increment;
    if (oscillator.phase >= twoPi)
        oscillator.phase -= twoPi;

    return (2.0f * t - 1.0f - correction) * oscillator.amplitude;
}

// Adds numSamples samples of the oscillator to out. Runs on a copy, which the compiler
// keeps in registers since out cannot alias it.
inline void addSawSamples(Oscillator& oscillator, float* out, int numSamples) noexcept
{
    Oscillator running = oscillator;
    for (int i = 0; i < numSamples; ++i)
        out[i] += sawSample(running);
    oscillator = running;
}

// Sets the period and the phase step that follows from it and the current ratio.
void tuneOscillator(Oscillator& oscillator, float period) noexcept;

// Back to the initial phase, standing still until the next tuning.
void resetOscillator(Oscillator& oscillator) noexcept;

// Seven sawtooth oscillators at one pitch with small fixed phase offsets, averaged.
struct OscillatorBank
{
    static constexpr int size = 7;

    OscillatorBank();

    float period = 0.0f; // the voice's period times the pitch bend factor
    float ratio = 1.0f;  // vibrato ratio shared by the seven oscillators
    juce::OwnedArray<Oscillator> oscillators;
};

// The average of the seven saws over numSamples samples, written to out. Each oscillator
// runs through the stretch on its own; every sample still sums them in bank order.
inline void bankSamples(OscillatorBank& bank, float* out, int numSamples) noexcept
{
    std::fill(out, out + numSamples, 0.0f);
    for (auto* oscillator : bank.oscillators)
        addSawSamples(*oscillator, out, numSamples);
    for (int i = 0; i < numSamples; ++i)
        out[i] *= 0.142857149f;
}

void setBankRatio(OscillatorBank& bank, float ratio) noexcept;
void tuneBank(OscillatorBank& bank, float period) noexcept;
void setBankAmplitude(OscillatorBank& bank, float amplitude) noexcept;
void resetBank(OscillatorBank& bank) noexcept;

float meanPeriod(const OscillatorBank& bank) noexcept;
float meanPhase(const OscillatorBank& bank) noexcept;
float meanIncrement(const OscillatorBank& bank) noexcept;
float meanAmplitude(const OscillatorBank& bank) noexcept;
