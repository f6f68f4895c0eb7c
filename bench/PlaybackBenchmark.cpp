#include "engine/SynthEngine.h"
#include "playback/Arpeggiator.h"
#include "playback/SongClock.h"
#include "playback/SongPlayback.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// The song clock and the arpeggiator for one block as the processor will run them, with
// state.range(0) keys held over state.range(1) octaves while the host plays at
// state.range(2) BPM; the arpeggiator's events are taken and dropped. Reports the
// real-time factor as the engine's benchmarks do, to set the two side by side.
void arpeggiatorBlocks(benchmark::State& state)
{
    const int keys = static_cast<int>(state.range(0));
    const double bpm = static_cast<double>(state.range(2));
    ArpeggiatorSettings settings;
    settings.on = true;
    settings.mode = ArpPattern::Mode::upDown;
    settings.octaves = static_cast<int>(state.range(1));
    settings.rate = NoteValue(NoteValue::Base::thirtySecond, NoteValue::Kind::triplet);
    settings.gate = 50.0f;

    SongClock clock;
    clock.prepare(sampleRate);
    Arpeggiator arpeggiator(clock);
    clock.beginBlock(HostTime{ true, bpm, 0.0 }, blockSize);
    arpeggiator.beginBlock(settings);
    for (int i = 0; i < keys; ++i)
    {
        const std::uint8_t noteOn[] = { 0x90, static_cast<std::uint8_t>(36 + i), 100 };
        arpeggiator.handleMidi(0, noteOn, 3);
    }

    std::int64_t start = 0;
    int events = 0;
    for (auto _ : state)
    {
        start += blockSize;
        clock.beginBlock(HostTime{ true, bpm, static_cast<double>(start) * bpm / (60.0 * sampleRate) }, blockSize);
        arpeggiator.beginBlock(settings);
        while (const auto event = arpeggiator.nextEvent(blockSize))
        {
            benchmark::DoNotOptimize(*event);
            ++events;
        }
    }
    if (events == 0)
        state.SkipWithError("the arpeggiator played nothing");

    state.counters["realtime"] =
        benchmark::Counter(blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}
// What the processor adds to the engine's rendering per block with everything on: the song
// clock, the arpeggiator's steps merged with the block's MIDI and played into the engine,
// and the LFO sync's feed for each stretch; the engine renders nothing here (its own cost
// is heldNotes, the sync's at its ticks syncedLfo). state.range(0) keys over four octaves
// at the fastest rate while the host plays at state.range(1) BPM.
void songPlaybackBlocks(benchmark::State& state)
{
    SynthEngine engine;
    engine.sampleRate = static_cast<float>(sampleRate);
    engine.setupFilters(false);
    engine.reset(1.0f);
    engine.applyParameters(Param::defaultValues(), static_cast<float>(sampleRate));
    SongPlayback playback(engine);
    playback.prepare(sampleRate);

    ArpeggiatorSettings settings;
    settings.on = true;
    settings.mode = ArpPattern::Mode::upDown;
    settings.octaves = ArpeggiatorSettings::maxOctaves;
    settings.rate = ArpeggiatorSettings::fastestRate;
    const NoteValue lfoSync(NoteValue::Base::eighth, NoteValue::Kind::dotted);
    const double bpm = static_cast<double>(state.range(1));

    juce::MidiBuffer keys, none;
    for (int i = 0; i < state.range(0); ++i)
        keys.addEvent(juce::MidiMessage::noteOn(1, 36 + 5 * i, 0.8f), i);
    std::int64_t start = 0;
    int stretches = 0;
    for (auto _ : state)
    {
        playback.beginBlock(HostTime{ true, bpm, static_cast<double>(start) * bpm / (60.0 * sampleRate) }, blockSize,
                            settings, lfoSync);
        playback.play(
            start == 0 ? keys : none, [&](int, int) { ++stretches; }, [](const juce::MidiMessageMetadata&) {});
        start += blockSize;
    }
    benchmark::DoNotOptimize(stretches);
    if (stretches <= static_cast<int>(state.iterations()))
        state.SkipWithError("the arpeggiator played nothing");

    state.counters["realtime"] =
        benchmark::Counter(blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

// Three keys at 120 BPM; ten keys over four octaves at the fastest rate the tempo allows;
// the pattern's 64 keys over four octaves.
BENCHMARK(arpeggiatorBlocks)->Args({ 3, 1, 120 })->Args({ 10, 4, 999 })->Args({ 64, 4, 999 });

// Three keys at 120 BPM; ten keys at 999 BPM.
BENCHMARK(songPlaybackBlocks)->Args({ 3, 120 })->Args({ 10, 999 });
