#pragma once

#include "plugin/PluginProcessor.h"
#include "tools/Performance.h"
#include "tools/ReleaseTail.h"
#include "tools/TempoMap.h"

#include <atomic>
#include <functional>

struct RenderSettings
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    double maxSeconds = 600.0;
    juce::int64 seed = 1;
    // The tempo the performance's times follow; the processor's play head reports it.
    TempoMap tempoMap;

    // The sound has died away once the output stays below this level for this long
    // after the last event; the file keeps that quiet stretch as its end.
    float silenceThreshold = 1.0e-4f; // -80 dBFS
    double silenceSeconds = 0.5;
};

struct RenderReport
{
    juce::int64 frames = 0;
    bool reachedLimit = false; // stopped at maxSeconds before the sound had died away
};

// Called after each block with the seconds rendered and the seconds the render is
// expected to take (the last event plus the silence that ends it).
using RenderProgress = std::function<void(double renderedSeconds, double expectedSeconds)>;

// Plays a performance through the processor offline, block by block, as a host does
// when it bounces a track: non-realtime, events placed at their exact sample frame,
// the same output whatever the block size. The processor's play head reports the
// transport playing from the start at the tempo map's tempo; blocks end where the
// tempo changes. The processor's current parameters
// make the sound; its noise generator is seeded first so renders repeat exactly.
// A set `cancel` flag stops the render with ToolError (interrupted).
RenderReport renderPerformance(NuboAudioProcessor& processor, const Performance& performance,
                               const RenderSettings& settings, const AudioSink& sink,
                               const RenderProgress& progress = nullptr, const std::atomic<bool>* cancel = nullptr);
