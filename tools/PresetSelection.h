#pragma once

#include "plugin/PluginProcessor.h"

// Makes `preset` the processor's sound. It names, in this order of precedence:
// a preset of the preset manager's list by name (exact, then ignoring case), a
// list number (1 = the first factory preset, as --list-presets shows), or a file:
// a preset document (root "Parameters") or a saved plug-in state block. An empty
// text keeps the sound the processor starts with ("Init").
// Throws ToolError: usage for an unknown preset, badInput for a file that can't be
// read or is neither kind of document, or a listed user preset that won't load.
void selectPreset(NuboAudioProcessor& processor, const juce::String& preset);

// The preset list with the numbers selectPreset accepts, one per line, under the
// headings of its three parts: factory, library (each sound with its category) and user.
juce::String describePresets(const NuboAudioProcessor& processor);
