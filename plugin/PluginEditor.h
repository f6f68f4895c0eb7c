#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class NuboAudioProcessor;

class NuboAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit NuboAudioProcessorEditor(NuboAudioProcessor& owner);
    void paint(juce::Graphics& g) override;
};
