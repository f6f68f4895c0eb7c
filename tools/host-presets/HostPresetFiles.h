#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// A built-in preset as a host keeps it: its name in the host and the plug-in's state
// block with the preset loaded, as the processor saves it.
struct HostPreset
{
    juce::String name;
    juce::MemoryBlock state;
};

// A VST3 preset file (.vstpreset) as the VST3 SDK reads it: the header ("VST3", format
// version 1, the component's class ID in 32 hex digits, the offset of the chunk list),
// the component state as the one data chunk ("Comp"), then the chunk list.
juce::MemoryBlock vst3PresetFile(const juce::String& classId, const juce::MemoryBlock& componentState);

// The IRI of a built-in preset in the LV2 bundle, made from its host name ("Fifth Pad-like"
// becomes <plugin>#preset-fifth-pad-like, "Bass - Deep Sub" <plugin>#preset-bass-deep-sub).
juce::String lv2PresetUri(const juce::String& pluginUri, const juce::String& presetName);

// The LV2 bundle's preset descriptions (presets.ttl): every preset with its label and
// the plug-in's state under the key the framework's LV2 wrapper restores it from.
juce::String lv2PresetsTurtle(const juce::String& pluginUri, const std::vector<HostPreset>& presets);

// The bundle's manifest with its preset entries replaced by ours, each pointing at
// presets.ttl. The framework's manifest lists the host program interface's single
// unnamed program as a preset with a blank label; hosts should see the built-in sounds.
juce::String manifestWithPresets(const juce::String& manifest, const juce::String& pluginUri,
                                 const std::vector<HostPreset>& presets);
