#pragma once

#include "parameters/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The 29 parameter identifiers in index order (version hint 1).
extern const std::array<juce::ParameterID, Param::count> allParameterIDs;

// The layout handed to the parameter tree: the 29 parameters in host order.
juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout();

// The value texts of the parameters that show their own.
juce::String oscMixText(float value, int maximumLength);
juce::String glideBendText(float value, int maximumLength);
juce::String velocityText(float value, int maximumLength);
juce::String lfoRateText(float value, int maximumLength);
juce::String vibratoText(float value, int maximumLength);
