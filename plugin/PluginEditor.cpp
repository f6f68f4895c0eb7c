#include "plugin/PluginEditor.h"

#include "plugin/PluginProcessor.h"

NuboAudioProcessorEditor::NuboAudioProcessorEditor(NuboAudioProcessor& owner) : juce::AudioProcessorEditor(owner)
{
    setSize(1064, 604);
}

void NuboAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff1b4659));
}
