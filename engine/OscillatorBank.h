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
    float incrementCycles = 0.0f; // increment / 2 pi, kept with the increment
};

// A sawtooth at t (0..1 through the cycle) with a polynomial band-limited step
// (PolyBLEP) at the wrap, for a phase step of dt cycles.
inline float sawValue(float t, float dt, float amplitude) noexcept
{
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
    return (2.0f * t - 1.0f - correction) * amplitude;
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

void setBankRatio(OscillatorBank& bank, float ratio) noexcept;
void tuneBank(OscillatorBank& bank, float period) noexcept;
void setBankAmplitude(OscillatorBank& bank, float amplitude) noexcept;
void resetBank(OscillatorBank& bank) noexcept;

float meanPeriod(const OscillatorBank& bank) noexcept;
float meanPhase(const OscillatorBank& bank) noexcept;
float meanIncrement(const OscillatorBank& bank) noexcept;
float meanAmplitude(const OscillatorBank& bank) noexcept;
