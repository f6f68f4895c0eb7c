#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A value typed for a parameter, as the renderer's options and the editor's "Enter
// Value" read it: a number in the parameter's own units within its range, or for a
// choice one of its names (ignoring case) or its index.
struct TypedValue
{
    enum class Problem
    {
        none,
        notAValue,
        outOfRange
    };

    float value = 0.0f; // plain value: units of the range, a choice's index
    Problem problem = Problem::none;

    static TypedValue read(const juce::RangedAudioParameter& parameter, const juce::String& text);
};

// The values a parameter accepts, in its own units: "0 to 100", or "Off, Legato, Always or 0 to 2".
juce::String describeRange(const juce::RangedAudioParameter& parameter);
