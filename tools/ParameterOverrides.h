#pragma once

#include "plugin/PluginProcessor.h"

// Sets parameters from "id=value" texts, in order. A value is in the parameter's own
// units (a choice by index or by name, ignoring case). If any value changes, the
// current preset is marked as modified, as the preset bar would mark it. Throws
// ToolError (usage) for an unknown identifier or a value that isn't a number or a
// choice, or is out of range; the message names the range.
void applyParameterOverrides(NuboAudioProcessor& processor, const juce::StringArray& overrides);

// The plain value a text means for a parameter; throws as above.
float parseParameterValue(const juce::RangedAudioParameter& parameter, const juce::String& text);

// The values a parameter accepts, in its own units: "0 to 100", or "Off, Legato, Always or 0 to 2".
juce::String describeRange(const juce::RangedAudioParameter& parameter);
