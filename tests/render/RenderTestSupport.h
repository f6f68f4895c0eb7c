#pragma once

#include "plugin/PluginProcessor.h"
#include "tools/OfflineRenderer.h"

#include <juce_audio_formats/juce_audio_formats.h>

// The fixture of known notes (see fixtures/make-notes-mid.py).
juce::File notesFixture();

// A render kept in memory.
struct RenderedAudio
{
    juce::AudioBuffer<float> audio;
    RenderReport report;
};

// Renders a performance with the processor's current sound.
RenderedAudio renderToMemory(NuboAudioProcessor& processor, const Performance& performance,
                             const RenderSettings& settings = {});

// Renders with a fresh processor: a preset (as --preset takes it) and overrides (as --set).
RenderedAudio renderWithSound(const Performance& performance, const juce::String& preset,
                              const juce::StringArray& overrides = {}, const RenderSettings& settings = {});

bool sameSamples(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

// A WAV file read back as float samples, with its sample rate and bit depth.
struct WavContents
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    unsigned int bitsPerSample = 0;
    bool usesFloatingPointData = false;
};

WavContents readWav(const juce::File& file);
