/*
 * Accumulates a peak and a sum of squares over every channel of each block that is added. The RMS
 * divides that sum by the total count of samples seen.
 */
#include "tools/LevelMeter.h"

#include <cmath>
#include <limits>

void LevelMeter::add(const juce::AudioBuffer<float>& audio, int numFrames) noexcept
{
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        const float* data = audio.getReadPointer(channel);
        for (int i = 0; i < numFrames; ++i)
        {
            peak = std::max(peak, std::abs(data[i]));
            // The sample is widened to double before squaring, and the sum is kept in double.
            sumOfSquares += static_cast<double>(data[i]) * data[i];
        }
    }
    // Counts samples across channels; for example, 512 frames of 2 channels adds 1024.
    samples += static_cast<juce::int64>(numFrames) * audio.getNumChannels();
}

double LevelMeter::getRms() const noexcept
{
    return samples > 0 ? std::sqrt(sumOfSquares / static_cast<double>(samples)) : 0.0;
}

double LevelMeter::toDecibels(double level) noexcept
{
    // For example, a level of 0.5 gives about -6.02 dB; zero gives -infinity instead of calling
    // log10(0).
    return level > 0.0 ? 20.0 * std::log10(level) : -std::numeric_limits<double>::infinity();
}
