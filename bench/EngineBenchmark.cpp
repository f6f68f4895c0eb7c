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

void prepare(SynthEngine& engine, const Param::Values& values)
{
    engine.sampleRate = sampleRate;
    engine.setupFilters(false);
    engine.seedNoise(1);
    engine.reset(SynthEngine::outputLevelGain(values[Param::outputLevel]));
    engine.applyParameters(values, sampleRate);
}

// Renders blocks as the processor does, with `voices` notes held, each on channel
// `channelOf(i)`, calling `beforeBlock(block)` before each; reports the real-time factor:
// seconds of audio per CPU second.
template <typename ChannelOf, typename BeforeBlock>
void renderBlocks(benchmark::State& state, SynthEngine& engine, int voices, ChannelOf&& channelOf,
                  BeforeBlock&& beforeBlock)
{
    const juce::ScopedNoDenormals noDenormals;
    for (int i = 0; i < voices; ++i)
        engine.noteOn(48 + 5 * i, 100, channelOf(i));

    std::vector<float> left(blockSize), right(blockSize);
    int block = 0;
    for (auto _ : state)
    {
        beforeBlock(block++);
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
    SynthEngine engine;
    prepare(engine, worstCasePatch());
    renderBlocks(
        state, engine, static_cast<int>(state.range(0)), [](int) { return 0; }, [](int) {});
}

// Eight notes whose bends and pressure move every block: in MPE each note's on its own
// channel (2 to 9), otherwise the same messages all on channel 1.
void expressiveNotes(benchmark::State& state, bool mpe)
{
    SynthEngine engine;
    prepare(engine, worstCasePatch());
    if (mpe)
    {
        MpeSettings settings;
        settings.configure(MpeSettings::lowerMaster, MpeSettings::maxMembers);
        engine.setMpeSettings(settings);
    }
    const auto channelOf = [mpe](int note) { return mpe ? 1 + note : 0; };
    renderBlocks(state, engine, 8, channelOf,
                 [&](int block)
                 {
                     for (int note = 0; note < 8; ++note)
                     {
                         engine.pitchBend((block * 97 + note * 500) % 4096 - 2048, channelOf(note));
                         engine.channelPressure((block + note * 16) % 128, channelOf(note));
                     }
                 });
}
// heldNotes(8) with the LFO synced to a dotted eighth while the song plays at 137 BPM: the
// sync's cost at every control tick, against heldNotes(8).
void syncedLfo(benchmark::State& state)
{
    SynthEngine engine;
    prepare(engine, worstCasePatch());
    engine.lfoSync.setCycle(0.75);
    const double samplesPerQuarter = 60.0 * sampleRate / 137.0;
    renderBlocks(
        state, engine, 8, [](int) { return 0; },
        [&](int block) {
            engine.lfoSync.follow({ true, 0.0, std::int64_t{ block } * blockSize, samplesPerQuarter });
        });
}
} // namespace

BENCHMARK(heldNotes)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(8);
BENCHMARK_CAPTURE(expressiveNotes, ordinary, false);
BENCHMARK_CAPTURE(expressiveNotes, mpe, true);
BENCHMARK(syncedLfo);

BENCHMARK_MAIN();
