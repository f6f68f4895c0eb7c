#include "engine/SynthEngine.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr float sampleRate = 48000.0f;
constexpr int blockSize = 256;

Param::Values worstCasePatch()
{
    auto values = Param::defaultValues();
    values[Param::oscMix] = 100.0f;
    values[Param::noise] = 100.0f;
    values[Param::filterReso] = 100.0f;
    values[Param::driveAmount] = 100.0f;
    values[Param::filterLFO] = 100.0f;
    values[Param::vibrato] = 50.0f;
    values[Param::outputLevel] = -24.0f;
    return values;
}

// Renders blocks as the processor does, with `voices` notes held, and reports the
// real-time factor: seconds of audio per CPU second.
void renderBlocks(benchmark::State& state, int voices)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto values = worstCasePatch();
    SynthEngine engine;
    engine.sampleRate = sampleRate;
    engine.setupFilters(false);
    engine.seedNoise(1);
    engine.reset(SynthEngine::outputLevelGain(values[Param::outputLevel]));
    engine.applyParameters(values, sampleRate);
    for (int i = 0; i < voices; ++i)
        engine.noteOn(48 + 5 * i, 100);

    std::vector<float> left(blockSize), right(blockSize);
    for (auto _ : state)
    {
        engine.render(left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }

    int sounding = 0;
    for (const auto& voice : engine.voices)
        sounding += isActive(voice) ? 1 : 0;
    if (sounding != voices)
        state.SkipWithError("voices stopped sounding");

    state.counters["realtime"] =
        benchmark::Counter(blockSize / static_cast<double>(sampleRate), benchmark::Counter::kIsIterationInvariantRate);
}

// state.range(0) notes held.
void heldNotes(benchmark::State& state)
{
    renderBlocks(state, static_cast<int>(state.range(0)));
}
} // namespace

BENCHMARK(heldNotes)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(8);

BENCHMARK_MAIN();
