#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The plug-in formats under test and a way to load the freshly built bundles.
enum class HostedFormat
{
    vst3,
    lv2
};

const char* formatName(HostedFormat format);

// Describes the Nubo plug-in in a bundle of the given format (null if the bundle holds
// none) and creates instances of it, as a host does. Unless a bundle is given, it is the
// one just built, or the installed one that the environment variable
// NUBO_HOSTED_VST3_BUNDLE or NUBO_HOSTED_LV2_BUNDLE names.
class HostedPlugin
{
public:
    explicit HostedPlugin(HostedFormat format);
    HostedPlugin(HostedFormat format, const juce::File& bundle);

    static juce::File defaultBundle(HostedFormat format);

    const juce::PluginDescription* getDescription() const { return description.get(); }
    std::unique_ptr<juce::AudioPluginInstance> createInstance(double sampleRate, int blockSize, juce::String& error);

private:
    juce::AudioPluginFormatManager formatManager;
    std::unique_ptr<juce::PluginDescription> description;
};
