#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

// The pitch of a single rendered note, for tests that hold pitches to within a cent, and
// its brightness.
namespace PitchMeasurement
{
// Mean frequency from the upward zero crossings after `skip` samples, each located by
// linear interpolation.
inline double measureFrequency(const std::vector<float>& samples, double rate, std::size_t skip)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (std::size_t i = skip + 1; i < samples.size(); ++i)
    {
        const float a = samples[i - 1], b = samples[i];
        if (a < 0.0f && b >= 0.0f)
        {
            const double t = static_cast<double>(i - 1) + a / (a - b);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

inline double cents(double frequency, double reference)
{
    return 1200.0 * std::log2(frequency / reference);
}

// High frequencies against the whole: the level of the sample-to-sample differences
// over the level of the samples.
inline double brightness(const std::vector<float>& samples)
{
    double level = 0.0, edges = 0.0;
    for (std::size_t i = 1; i < samples.size(); ++i)
    {
        level += static_cast<double>(samples[i]) * samples[i];
        const double difference = samples[i] - samples[i - 1];
        edges += difference * difference;
    }
    return std::sqrt(edges / level);
}
} // namespace PitchMeasurement
