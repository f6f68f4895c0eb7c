#pragma once

#include "plugin/PluginProcessor.h"

#include <cstdio>
#include <cstdlib>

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

// Ends the run on a problem a check reports, with the problem on stderr.
inline void abortOnProblem(const juce::String& problem)
{
    if (problem.isEmpty())
        return;
    std::fprintf(stderr, "%s\n", problem.toRawUTF8());
    std::abort();
}
} // namespace FuzzMain
