#pragma once

#include "plugin/PluginProcessor.h"

// Plays the processor in the tuning of a Scala scale and keyboard map file; either may
// be juce::File() for none. Throws ToolError (bad input) naming the file and why it was
// refused.
void loadTuningFiles(NuboAudioProcessor& processor, const juce::File& scale, const juce::File& keyboardMap);
