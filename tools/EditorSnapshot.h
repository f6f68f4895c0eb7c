#pragma once

#include "plugin/PluginProcessor.h"

// Draws the processor's editor, as a host would open it (with its sound browser open
// when asked), into an image `scale` times its size. Needs JUCE's message manager but
// no display.
juce::Image snapshotEditor(NuboAudioProcessor& processor, float scale, bool browserOpen = false);

// PNG-encodes an image into a stream; throws ToolError (cannotWrite) on failure.
void writePng(const juce::Image& image, juce::OutputStream& stream, const juce::File& target);
