#pragma once

#include "plugin/PluginProcessor.h"
#include "tests/fuzz/FuzzTarget.h"

// What the plug-in fuzz targets share.
namespace FuzzMain
{
// One processor for the whole run, with the framework initialised; never destroyed, as
// libFuzzer ends the process without unwinding.
inline NuboAudioProcessor& processor()
{
    struct Harness
    {
        juce::ScopedJuceInitialiser_GUI juce;
        NuboAudioProcessor processor;
    };
    static auto* harness = new Harness;
    return harness->processor;
}
} // namespace FuzzMain
