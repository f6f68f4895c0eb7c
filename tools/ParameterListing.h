#pragma once

#include "plugin/PluginProcessor.h"

// A table of the parameters in index order: identifier, name, the values it
// accepts, its default and the text the plug-in shows for the default.
juce::String describeParameters(NuboAudioProcessor& processor);
