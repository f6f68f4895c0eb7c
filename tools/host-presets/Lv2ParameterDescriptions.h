#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

// A parameter as the LV2 bundle describes it to hosts. Hosts send values in the units of
// the range (the framework's LV2 wrapper converts them with the parameter's range), so
// the default, the bounds and a choice's scale points are in those units too.
struct Lv2Parameter
{
    juce::String id, name;
    double minimum, maximum, defaultValue;
    bool integer;              // every value of the range is a whole number
    juce::StringArray choices; // a choice's options as the editor shows them, at 0, 1, 2, ...
};

// The description of a parameter of the processor, with its range and default as the
// processor has them.
Lv2Parameter lv2ParameterFor(const juce::RangedAudioParameter& parameter);

// dsp.ttl as the framework writes it, with each of these parameters' descriptions
// replaced by ours (everything else as it was): integer-stepped ones as integers, a
// choice's scale points at the values its range uses. Running it on its own output
// changes nothing. Nothing when a parameter's description is not there to replace.
std::optional<juce::String> dspWithParameterDescriptions(const juce::String& dsp,
                                                         const std::vector<Lv2Parameter>& parameters);
