/*
 * Helpers behind the render tests: renderToMemory runs the offline renderer with a callback that
 * appends each block to per-channel vectors, then copies them into one buffer; renderWithSound
 * builds a fresh processor and sets its sound before rendering; sameSamples and readWav let tests
 * compare renders and written files.
 */
#include "RenderTestSupport.h"

#include "tools/ParameterOverrides.h"
#include "tools/PresetSelection.h"

juce::File notesFixture()
{
    return juce::File(NUBO_RENDER_FIXTURES).getChildFile("notes.mid");
}

RenderedAudio renderToMemory(NuboAudioProcessor& processor, const Performance& performance,
                             const RenderSettings& settings)
{
    // One vector per output channel; channels.front() below requires at least one.
    std::vector<std::vector<float>> channels(static_cast<size_t>(processor.getTotalNumOutputChannels()));
    RenderedAudio rendered;
    rendered.report = renderPerformance(processor, performance, settings,
                                        [&channels](const juce::AudioBuffer<float>& audio, int numFrames)
                                        {
                                            for (size_t c = 0; c < channels.size(); ++c)
                                            {
                                                const float* data = audio.getReadPointer(static_cast<int>(c));
                                                // Only numFrames samples of each block are appended,
                                                // however large the block buffer is.
                                                channels[c].insert(channels[c].end(), data, data + numFrames);
                                            }
                                        });

    rendered.audio.setSize(static_cast<int>(channels.size()), static_cast<int>(channels.front().size()));
    for (size_t c = 0; c < channels.size(); ++c)
        rendered.audio.copyFrom(static_cast<int>(c), 0, channels[c].data(), rendered.audio.getNumSamples());
    return rendered;
}

RenderedAudio renderWithSound(const Performance& performance, const juce::String& preset,
                              const juce::StringArray& overrides, const RenderSettings& settings)
{
    NuboAudioProcessor processor;
    selectPreset(processor, preset);
    // The overrides come after the preset, so they change the selected sound.
    applyParameterOverrides(processor, overrides);
    return renderToMemory(processor, performance, settings);
}

bool sameSamples(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp(a.getReadPointer(channel), b.getReadPointer(channel),
                        sizeof(float) * static_cast<size_t>(a.getNumSamples())) != 0)
            return false;
    return true;
}

WavContents readWav(const juce::File& file)
{
    WavContents contents;
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(file.createInputStream().release(), true));
    // A file that cannot be read as WAV gives empty audio with a sample rate of 0.
    if (reader == nullptr)
        return contents;
    contents.sampleRate = reader->sampleRate;
    contents.bitsPerSample = reader->bitsPerSample;
    contents.usesFloatingPointData = reader->usesFloatingPointData;
    contents.audio.setSize(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
    // Reads every sample from the start; the two trues take the reader's left and right channels.
    reader->read(&contents.audio, 0, contents.audio.getNumSamples(), 0, true, true);
    return contents;
}
