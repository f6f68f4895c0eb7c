/*
 * Measures for the sound tests. play drives a fresh engine with a phrase's notes at exact sample
 * positions, and the other functions reduce the rendered samples to levels and spectra. Notes
 * become on/off events sorted by sample, and rendering runs in blocks of at most 256 samples, cut
 * short at the next event. The spectral measures share one 8192-point FFT through powerSpectrum,
 * which applies a Hann window to each frame and returns the power per bin up to Nyquist.
 * forEachFrame hands over only whole frames, and decibel values floor at -200 dB.
 */
#include "tests/plugin/SoundMeasures.h"

#include "tests/engine/EngineTestSupport.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

namespace SoundMeasures
{
namespace
{
constexpr int blockSize = 256;
constexpr int fftOrder = 13;
constexpr int fftSize = 1 << fftOrder;

struct Event
{
    int sample;
    int key, velocity; // velocity 0: note-off
};

// Each note gives a note-on at its start and a note-off at start + length, both rounded to
// samples. stable_sort keeps events on the same sample in the order they were pushed: note by note
// in phrase order, on before off.
std::vector<Event> eventsOf(const Phrase& phrase)
{
    std::vector<Event> events;
    for (const auto& note : phrase.notes)
    {
        events.push_back({ static_cast<int>(std::lround(note.start * sampleRate)), note.key, note.velocity });
        events.push_back({ static_cast<int>(std::lround((note.start + note.length) * sampleRate)), note.key, 0 });
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.sample < b.sample; });
    return events;
}

// Converts seconds to a sample index clamped to [0, size]; negative times give 0.
size_t sampleAt(double seconds, size_t size)
{
    return std::min(size, static_cast<size_t>(std::max(0.0, seconds * sampleRate)));
}

// The power per bin of a Hann-windowed frame, zero-padded to the transform's size.
std::vector<double> powerSpectrum(const float* samples, size_t count)
{
    // Built once on first use and reused by every later call.
    static juce::dsp::FFT fft(fftOrder);
    // The frequency-only transform needs a buffer twice the transform size. Samples past the frame
    // stay zero and pad short frames.
    std::vector<float> data(2 * fftSize, 0.0f);
    // Frames longer than fftSize are cut to their first 8192 samples. The window spans the used
    // length, so a 0.1 s frame of 4800 samples gets a full window followed by 3392 zeros.
    const size_t length = std::min(count, static_cast<size_t>(fftSize));
    for (size_t i = 0; i < length; ++i)
        data[i] =
            samples[i] * static_cast<float>(0.5 - 0.5 * std::cos(2.0 * juce::MathConstants<double>::pi *
                                                                 static_cast<double>(i) / static_cast<double>(length)));
    // Afterwards the buffer's first half holds bin magnitudes, which are squared into power below.
    fft.performFrequencyOnlyForwardTransform(data.data());

    // fftSize / 2 + 1 = 4097 bins, from 0 Hz up to Nyquist at 24 kHz.
    std::vector<double> power(fftSize / 2 + 1);
    for (size_t bin = 0; bin < power.size(); ++bin)
        power[bin] = static_cast<double>(data[bin]) * data[bin];
    return power;
}

double binFrequency(size_t bin)
{
    // E.g. bin 1024 is 1024 * 48000 / 8192 = 6000 Hz.
    return static_cast<double>(bin) * sampleRate / fftSize;
}

// Frames of `frameSamples` from `start` to `end`, each frame's spectrum handed to `use`.
template <typename Use>
void forEachFrame(const std::vector<float>& mono, size_t start, size_t end, size_t frameSamples, Use&& use)
{
    // Only whole frames are used, so a stretch shorter than one frame gives no call. E.g. 48000
    // samples in frames of 8192 give 5 frames; the last 7040 samples are dropped.
    for (size_t frame = start; frame + frameSamples <= end; frame += frameSamples)
        use(powerSpectrum(mono.data() + frame, frameSamples));
}
} // namespace

Render play(const Param::Values& values, const Phrase& phrase)
{
    // Denormals are flushed to zero for the whole render, as in an audio callback.
    const juce::ScopedNoDenormals noDenormals;
    auto engine = EngineTest::makeEngine(values, static_cast<float>(sampleRate));
    // A quarter second of silence first, as after a preset load: the filter's smoothed
    // cutoff settles on the sound's own before the first note.
    EngineTest::render(*engine, static_cast<int>(0.25 * sampleRate), blockSize);
    // The total length is rounded from phrase.seconds. Events at or past that sample are never
    // sent.
    const auto total = static_cast<int>(std::lround(phrase.seconds * sampleRate));
    Render render{ std::vector<float>(static_cast<size_t>(total)), std::vector<float>(static_cast<size_t>(total)), {} };

    const auto events = eventsOf(phrase);
    auto next = events.begin();
    for (int position = 0; position < total;)
    {
        // Every event due at or before the current position is sent before the next block;
        // velocity 0 marks a note-off.
        for (; next != events.end() && next->sample <= position; ++next)
        {
            if (next->velocity > 0)
                engine->noteOn(next->key, next->velocity);
            else
                engine->noteOff(next->key);
        }
        // A block ends at 256 samples, at the phrase end or at the next event, whichever comes
        // first. The inner loop leaves next after the position, so each block moves forward. E.g.
        // at position 0 with the next event at 100, 100 samples are rendered and the event is sent
        // at 100.
        int end = std::min(total, position + blockSize);
        if (next != events.end())
            end = std::min(end, next->sample);
        engine->render(render.left.data() + position, render.right.data() + position, end - position);
        position = end;
    }

    render.mono.resize(render.left.size());
    for (size_t i = 0; i < render.mono.size(); ++i)
        render.mono[i] = 0.5f * (render.left[i] + render.right[i]);
    return render;
}

double decibels(double amplitude)
{
    // Amplitudes at or below 1e-10, silence included, give -200 dB instead of minus infinity.
    return 20.0 * std::log10(std::max(amplitude, 1.0e-10));
}

double peakDb(const Render& render)
{
    float peak = 0.0f;
    for (const auto* channel : { &render.left, &render.right })
        for (const float sample : *channel)
            peak = std::max(peak, std::abs(sample));
    return decibels(peak);
}

double rmsDb(const std::vector<float>& mono, double start, double end)
{
    // Both bounds are clamped to the render. An empty range sums nothing and divides by 1, giving
    // -200 dB.
    const auto from = sampleAt(start, mono.size()), to = sampleAt(end, mono.size());
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(mono[i]) * mono[i];
    return decibels(std::sqrt(sum / static_cast<double>(std::max<size_t>(1, to - from))));
}

double mean(const std::vector<float>& mono)
{
    // An empty signal gives 0 rather than dividing by zero.
    return std::accumulate(mono.begin(), mono.end(), 0.0) / static_cast<double>(std::max<size_t>(1, mono.size()));
}

bool allSamplesNormal(const Render& render)
{
    for (const auto* channel : { &render.left, &render.right })
        for (const float sample : *channel)
            if (!std::isfinite(sample) || (sample != 0.0f && std::abs(sample) < FLT_MIN))
                return false;
    return true;
}

std::vector<double> levelCourse(const std::vector<float>& mono, double frameSeconds)
{
    std::vector<double> levels;
    // Frames start at multiples of frameSeconds, and only frames ending within the render are
    // measured. E.g. a 1 s render with 0.3 s frames gives frames at 0, 0.3 and 0.6, since the next
    // would end at 1.2.
    for (double start = 0.0; (start + frameSeconds) * sampleRate <= static_cast<double>(mono.size());
         start += frameSeconds)
        levels.push_back(rmsDb(mono, start, start + frameSeconds));
    return levels;
}

double powerShare(const std::vector<float>& mono, double start, double end, double lowHz, double highHz)
{
    double inBand = 0.0, all = 0.0;
    // Frames are fftSize samples long. Bin 0 is left out of both totals, so a DC offset does not
    // count, and the band is half-open [lowHz, highHz). The result is 0 when no whole frame fits
    // or all power is zero.
    forEachFrame(mono, sampleAt(start, mono.size()), sampleAt(end, mono.size()), fftSize,
                 [&](const std::vector<double>& power)
                 {
                     for (size_t bin = 1; bin < power.size(); ++bin)
                     {
                         all += power[bin];
                         if (binFrequency(bin) >= lowHz && binFrequency(bin) < highHz)
                             inBand += power[bin];
                     }
                 });
    return all > 0.0 ? inBand / all : 0.0;
}

std::vector<double> centroids(const std::vector<float>& mono, double start, double end, double frameSeconds)
{
    std::vector<double> result;
    // The frame length is truncated to whole samples. Frames longer than fftSize are cut to it
    // inside powerSpectrum.
    forEachFrame(mono, sampleAt(start, mono.size()), sampleAt(end, mono.size()),
                 static_cast<size_t>(frameSeconds * sampleRate),
                 [&](const std::vector<double>& power)
                 {
                     double weighted = 0.0, all = 0.0;
                     for (size_t bin = 1; bin < power.size(); ++bin)
                     {
                         weighted += binFrequency(bin) * power[bin];
                         all += power[bin];
                     }
                     // The centroid is the power-weighted mean bin frequency, without bin 0. A
                     // silent frame gives 0.
                     result.push_back(all > 0.0 ? weighted / all : 0.0);
                 });
    return result;
}

std::vector<double> spectrogram(const std::vector<float>& mono)
{
    constexpr int bands = 27; // third octaves centred on 40 Hz * 2^(k/3), the last about 16 kHz
    std::vector<double> cells;
    forEachFrame(mono, 0, mono.size(), static_cast<size_t>(0.1 * sampleRate),
                 [&](const std::vector<double>& power)
                 {
                     std::vector<double> frame(bands, 0.0);
                     for (size_t bin = 1; bin < power.size(); ++bin)
                     {
                         // The band is the nearest third-octave step from 40 Hz. E.g. 1000 Hz
                         // gives 3 * log2(25) ≈ 13.93, rounded to 14. Bins below about 35.6 Hz
                         // round to a negative band, and bins above about 18.2 kHz to 27 or more;
                         // both are dropped.
                         const auto band = static_cast<int>(std::lround(3.0 * std::log2(binFrequency(bin) / 40.0)));
                         if (band >= 0 && band < bands)
                             frame[static_cast<size_t>(band)] += power[bin];
                     }
                     // Cells are stored frame after frame, each frame's 27 bands in a row, so cell
                     // frame * 27 + band holds one band of one frame.
                     cells.insert(cells.end(), frame.begin(), frame.end());
                 });

    // The reference is the mean power over all cells, so each cell's level is its ratio to that
    // mean. The 1e-30 guard avoids dividing by zero for silence. The 1e-12 term keeps log10 finite
    // for empty cells, which then floor at -60 dB.
    const double reference =
        std::accumulate(cells.begin(), cells.end(), 0.0) / static_cast<double>(std::max<size_t>(1, cells.size()));
    for (auto& cell : cells)
        cell = std::max(-60.0, 10.0 * std::log10(cell / std::max(reference, 1.0e-30) + 1.0e-12));
    return cells;
}

double distance(const std::vector<double>& a, const std::vector<double>& b)
{
    // Only the common prefix is compared, so extra frames of a longer render are ignored. E.g. {0,
    // -10} against {0, -20} gives sqrt(100 / 2) ≈ 7.07 dB; two empty inputs give 0.
    const size_t count = std::min(a.size(), b.size());
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(1, count)));
}
} // namespace SoundMeasures
