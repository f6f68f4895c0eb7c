#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

// A VST3 host that passes MIDI on as the hosts that play MIDI files into VST3 plug-ins
// do, unlike the framework's own VST3 hosting: notes and key pressure as events, and each
// controller, pitch bend or channel pressure as a point, at the message's own sample, on
// the parameter the plug-in's MIDI mapping names for that channel and controller, the
// parameters in the order their messages came. It loads the bundle's module itself,
// creates and connects the plug-in's component and controller, and renders stereo.
class ControllerParameterHost
{
public:
    ControllerParameterHost(const juce::File& bundle, double sampleRate, int maxBlockSize);
    ~ControllerParameterHost();

    // Empty once loaded and set up; otherwise what failed.
    juce::String getError() const;

    // Sets the parameter of that title to the value of that text, from the next block on,
    // as a host's generic editor does.
    void setParameter(const juce::String& title, const juce::String& text);

    // Renders numSamples (at most maxBlockSize) with the block's MIDI.
    void process(const juce::MidiBuffer& midi, float* left, float* right, int numSamples);

private:
    struct Plugin;
    std::unique_ptr<Plugin> plugin;
};
