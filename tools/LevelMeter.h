#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Peak and RMS level over every sample of every channel it has seen.
class LevelMeter
{
public:
    void add(const juce::AudioBuffer<float>& audio, int numFrames) noexcept;

    float getPeak() const noexcept { return peak; }
    double getRms() const noexcept;

    // Levels in dBFS; silence reads as -infinity.
    double getPeakDecibels() const noexcept { return toDecibels(peak); }
    double getRmsDecibels() const noexcept { return toDecibels(getRms()); }

    static double toDecibels(double level) noexcept;

private:
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    juce::int64 samples = 0;
};
