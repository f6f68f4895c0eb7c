#pragma once

#include "tests/host/HostedPlugin.h"

// A host's state block of an instance carries the plug-in's own state block inside its
// format's container: a VST3 host keeps it as the component state in an XML document,
// an LV2 host as the plug-in's state string in a Turtle document. These open and
// refill that container, so that tests can hand the plug-in any block of their own.
juce::MemoryBlock pluginStateIn(HostedFormat format, const juce::MemoryBlock& hostState);
juce::MemoryBlock withPluginState(HostedFormat format, const juce::MemoryBlock& hostState,
                                  const juce::MemoryBlock& pluginState);
