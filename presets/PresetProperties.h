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

// Values of "presetType": the kind of preset a load or save wrote into the tree.
namespace PresetType
{
constexpr int factory = 0;
constexpr int user = 1;
constexpr int library = 2;
} // namespace PresetType
