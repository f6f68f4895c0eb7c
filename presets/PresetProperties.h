#pragma once

#include <juce_core/juce_core.h>

// Names of the preset bookkeeping properties on the parameter tree's root.
namespace PresetProperty
{
inline const juce::String presetName{ "presetName" };
inline const juce::String presetType{ "presetType" };
inline const juce::String presetIndex{ "presetIndex" };
inline const juce::String presetParamsDidChange{ "presetParamsDidChange" };
inline const juce::String version{ "version" };
} // namespace PresetProperty
