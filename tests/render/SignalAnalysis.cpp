/*
 * Measures rendered audio for the render tests: mixToMono averages the channels into the signal
 * that findOnsets, estimatePitch, findNoteStarts and brightnessCurve read, while findDropouts
 * works on one channel. Every threshold is fixed in the code.
 */
#include "SignalAnalysis.h"

#include <algorithm>
#include <cmath>

std::vector<float> mixToMono(const juce::AudioBuffer<float>& audio)
{
    std::vector<float> mono(static_cast<size_t>(audio.getNumSamples()), 0.0f);
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            mono[static_cast<size_t>(i)] += audio.getSample(channel, i) / static_cast<float>(audio.getNumChannels());
    return mono;
}

std::vector<double> findOnsets(const std::vector<float>& mono, double sampleRate)
{
    // Hops of 2 ms (96 samples at 48 kHz); a trailing part shorter than a hop is not measured.
    const auto hop = static_cast<size_t>(sampleRate * 0.002);
    const double loud = std::pow(10.0, -34.0 / 20.0);
    const double quiet = std::pow(10.0, -54.0 / 20.0);

    std::vector<double> onsets;
    // An onset needs the level to fall under the quiet line after the previous one, so a level
    // wobbling around -34 dBFS gives one onset.
    bool armed = true;
    for (size_t start = 0; start + hop <= mono.size(); start += hop)
    {
        double sum = 0.0;
        for (size_t i = start; i < start + hop; ++i)
            sum += static_cast<double>(mono[i]) * mono[i];
        const double level = std::sqrt(sum / static_cast<double>(hop));

        if (armed && level > loud)
        {
            onsets.push_back(static_cast<double>(start) / sampleRate);
            armed = false;
        }
        else if (level < quiet)
            armed = true;
    }
    return onsets;
}

double estimatePitch(const std::vector<float>& mono, double startSeconds, double lengthSeconds, double sampleRate)
{
    const auto start = static_cast<size_t>(startSeconds * sampleRate);
    const auto length = static_cast<size_t>(lengthSeconds * sampleRate);
    // At 48 kHz the lags run from 24 (2 kHz) to 1200 (40 Hz).
    const auto minLag = static_cast<size_t>(sampleRate / 2000.0);
    const auto maxLag = static_cast<size_t>(sampleRate / 40.0);

    std::vector<double> correlation(maxLag + 2, 0.0);
    // Computed one lag past maxLag so the peak test at maxLag has a right neighbour; the window
    // plus maxLag + 1 samples must lie within mono.
    for (size_t lag = minLag; lag <= maxLag + 1; ++lag)
    {
        double product = 0.0, energyA = 0.0, energyB = 0.0;
        for (size_t i = start; i < start + length; ++i)
        {
            product += static_cast<double>(mono[i]) * mono[i + lag];
            energyA += static_cast<double>(mono[i]) * mono[i];
            energyB += static_cast<double>(mono[i + lag]) * mono[i + lag];
        }
        // Normalised so a perfectly periodic stretch gives 1 at its period; the small constant
        // keeps silence from dividing by zero.
        correlation[lag] = product / std::sqrt(energyA * energyB + 1.0e-20);
    }

    double best = 0.0;
    for (size_t lag = minLag; lag <= maxLag; ++lag)
        best = std::max(best, correlation[lag]);

    for (size_t lag = minLag + 1; lag <= maxLag; ++lag)
    {
        const double a = correlation[lag - 1], b = correlation[lag], c = correlation[lag + 1];
        // Taking the first local peak within 90% of the best, not the best itself, picks the
        // period over its multiples, which correlate almost as well.
        if (b >= 0.9 * best && b >= a && b >= c)
        {
            // Parabolic fit through the three points: a = 0.8, b = 1.0, c = 0.9 gives offset 0.5 ×
            // (-0.1) / (-0.3) ≈ 0.17, so the period is lag + 0.17 samples.
            const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
            return sampleRate / (static_cast<double>(lag) + offset);
        }
    }
    return 0.0;
}

double centsBetween(double frequency, double reference)
{
    return 1200.0 * std::log2(frequency / reference);
}

namespace
{
bool anyAtLeast(const float* from, const float* to, float level)
{
    return std::any_of(from, to, [level](float sample) { return std::abs(sample) >= level; });
}
} // namespace

std::vector<SampleStretch> findDropouts(const float* channel, size_t count, double sampleRate)
{
    constexpr float quiet = 1.0e-4f, loud = 0.1f;
    // At 48 kHz a dropout must last 48 samples and have a loud sample within 480 samples before
    // and after it.
    const auto shortest = static_cast<size_t>(0.001 * sampleRate), near = static_cast<size_t>(0.01 * sampleRate);

    std::vector<SampleStretch> dropouts;
    for (size_t start = 0; start < count;)
    {
        if (std::abs(channel[start]) >= quiet)
        {
            ++start;
            continue;
        }
        size_t end = start;
        while (end < count && std::abs(channel[end]) < quiet)
            ++end;
        // The look-behind is clamped at the channel's start; a quiet run at either end of the
        // channel has an empty range on that side and never counts.
        if (end - start >= shortest && anyAtLeast(channel + (start - std::min(start, near)), channel + start, loud) &&
            anyAtLeast(channel + end, channel + std::min(count, end + near), loud))
            dropouts.push_back({ start, end - start });
        start = end;
    }
    return dropouts;
}

std::vector<double> findNoteStarts(const std::vector<float>& mono, double sampleRate)
{
    // -40 dBFS is 0.01 and -70 dBFS about 3.2e-4; at 48 kHz the quiet must last 480 samples and
    // the rise come within 240.
    const float loud = std::pow(10.0f, -40.0f / 20.0f), quiet = std::pow(10.0f, -70.0f / 20.0f);
    const auto quietFor = static_cast<size_t>(0.01 * sampleRate), riseWithin = static_cast<size_t>(0.005 * sampleRate);
    const auto reachesLoud = [&](size_t from)
    {
        const auto to = mono.begin() + static_cast<std::ptrdiff_t>(std::min(mono.size(), from + riseWithin));
        return std::any_of(mono.begin() + static_cast<std::ptrdiff_t>(from), to,
                           [loud](float sample) { return std::abs(sample) >= loud; });
    };

    std::vector<double> starts;
    bool armed = true; // the render starts in silence
    size_t quietRun = 0;
    for (size_t i = 0; i < mono.size(); ++i)
    {
        const float level = std::abs(mono[i]);
        // A sample above the quiet line starts a note only if the loud level follows within the
        // rise window, so low noise alone does not count.
        if (armed && level >= quiet && reachesLoud(i))
        {
            starts.push_back(static_cast<double>(i) / sampleRate);
            armed = false;
        }
        quietRun = level < quiet ? quietRun + 1 : 0;
        armed = armed || quietRun >= quietFor;
    }
    return starts;
}

std::vector<double> brightnessCurve(const std::vector<float>& mono, double sampleRate, double windowSeconds,
                                    double hopSeconds)
{
    const auto half = static_cast<size_t>(windowSeconds * sampleRate / 2.0);
    std::vector<double> curve;
    for (size_t k = 0;; ++k)
    {
        const auto centre = static_cast<size_t>(std::llround(static_cast<double>(k) * hopSeconds * sampleRate));
        if (centre >= mono.size())
            return curve;
        // from is at least 1, so mono[i - 1] stays inside: at centre 0 with half 480, the window
        // is [1, 480).
        const size_t from = std::max<size_t>(centre, half + 1) - half, to = std::min(mono.size(), centre + half);
        double energy = 0.0;
        for (size_t i = from; i < to; ++i)
        {
            const double step = static_cast<double>(mono[i]) - mono[i - 1];
            energy += step * step;
        }
        // Mean squared difference in dB; silence floors at -200 dB instead of minus infinity.
        curve.push_back(10.0 * std::log10(energy / static_cast<double>(to - from) + 1.0e-20));
    }
}
