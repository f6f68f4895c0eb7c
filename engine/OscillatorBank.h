#pragma once

#include <juce_core/juce_core.h>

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
};

// Next sample of a sawtooth with a polynomial band-limited step (PolyBLEP) at the
// wrap; advances the phase.
inline float sawSample(Oscillator& oscillator) noexcept
{
    const float t = oscillator.phase / twoPi;
    const float dt = oscillator.increment / twoPi;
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

// The average of the seven saws, advancing each of them by one sample.
inline float bankSample(OscillatorBank& bank) noexcept
{
    float sum = 0.0f;
    for (auto* oscillator : bank.oscillators)
        sum += sawSample(*oscillator);
    return sum * 0.142857149f;
}

void setBankRatio(OscillatorBank& bank, float ratio) noexcept;
void tuneBank(OscillatorBank& bank, float period) noexcept;
void setBankAmplitude(OscillatorBank& bank, float amplitude) noexcept;
void resetBank(OscillatorBank& bank) noexcept;

float meanPeriod(const OscillatorBank& bank) noexcept;
float meanPhase(const OscillatorBank& bank) noexcept;
float meanIncrement(const OscillatorBank& bank) noexcept;
float meanAmplitude(const OscillatorBank& bank) noexcept;
