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

// Names of the parameter tree's entries, one per parameter: <PARAM id="filterFreq" value="42.0"/>.
namespace PresetEntry
{
inline const juce::Identifier tag{ "PARAM" };
inline const juce::Identifier id{ "id" };
inline const juce::Identifier value{ "value" };
} // namespace PresetEntry

// Values of "presetType": the kind of preset a load or save wrote into the tree.
namespace PresetType
{
constexpr int factory = 0;
constexpr int user = 1;
constexpr int library = 2;
} // namespace PresetType
