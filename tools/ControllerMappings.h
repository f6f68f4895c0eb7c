#pragma once

#include "plugin/PluginProcessor.h"

// Maps MIDI controllers to parameters from "CC=parameterId" texts, in order, so that a
// performance's controller moves play the parameters and a saved state keeps the
// mappings. Throws ToolError (usage) for a controller that is not a number, lies
// outside 0 to 119 or has a fixed meaning, and for an unknown parameter.
void applyControllerMappings(NuboAudioProcessor& processor, const juce::StringArray& mappings);
