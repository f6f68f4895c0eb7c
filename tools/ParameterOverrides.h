#pragma once

#include "parameters/TypedValue.h"
#include "plugin/PluginProcessor.h"

// Sets parameters from "id=value" texts, in order. A value is in the parameter's own
// units (a choice by index or by name, ignoring case). If any value changes, the
// current preset is marked as modified, as the preset bar would mark it. Throws
// ToolError (usage) for an unknown identifier or a value that isn't a number or a
// choice, or is out of range; the message names the range.
void applyParameterOverrides(NuboAudioProcessor& processor, const juce::StringArray& overrides);

// The plain value a text means for a parameter; throws as above.
float parseParameterValue(const juce::RangedAudioParameter& parameter, const juce::String& text);

// The parameter with this identifier; throws ToolError (usage) for an unknown one.
juce::RangedAudioParameter& findParameter(NuboAudioProcessor& processor, const juce::String& id);
