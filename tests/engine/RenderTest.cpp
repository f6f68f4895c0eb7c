/*
 * Checks block rendering. A timed phrase of notes and controllers must come out bit for bit the
 * same however it is split into blocks. Notes must start at their exact sample, idle output must
 * be positive zero, and a mono bus must carry the average of the stereo sums. guardOutput must
 * clip a buffer or silence it. Comparisons use exact float equality, so any difference in
 * per-block state handling shows up as a mismatch.
 */
#include "EngineTestSupport.h"

#include "engine/OutputGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

using namespace EngineTest;

namespace
{
// An action applied to the engine just before the sample at position is rendered.
struct TimedEvent
{
    int position;
    std::function<void(SynthEngine&)> apply;
};

// A phrase with notes, glide, bend, controllers, a filter-type change and a silence, at
// fixed samples.
const std::vector<TimedEvent> phrase{
    { 0, [](SynthEngine& e) { e.noteOn(60, 100); } },
    { 100, [](SynthEngine& e) { e.noteOn(64, 90); } },
    { 1001, [](SynthEngine& e) { e.controller(1, 90); } },
    { 3333, [](SynthEngine& e) { e.noteOn(67, 70); } },
    { 5000, [](SynthEngine& e) { e.pitchBend(3000); } },
    { 7777, [](SynthEngine& e) { e.noteOff(60); } },
    { 9000,
      [](SynthEngine& e)
      {
          e.applyParameters(patch({ { Param::filterType, 1.0f }, { Param::noise, 60.0f }, { Param::vibrato, -40.0f } }),
                            48000.0f);
      } },
    { 9100, [](SynthEngine& e) { e.noteOn(72, 127); } },
    { 12000, [](SynthEngine& e) { e.controller(64, 127); } },
    { 12500, [](SynthEngine& e) { e.noteOff(64); } },
    { 15000, [](SynthEngine& e) { e.controller(64, 0); } },
    { 20000, [](SynthEngine& e) { e.noteOff(67); } },
    { 22000, [](SynthEngine& e) { e.controller(123, 0); } },
    { 26001, [](SynthEngine& e) { e.noteOn(55, 100); } },
};
// Long enough to run past the last event at 26001.
constexpr int phraseLength = 30000;

// Renders the phrase, splitting the stretches between events into pieces of nextSize().
Stereo renderPhrase(const std::function<int()>& nextSize)
{
    auto engine =
        makeEngine(patch({ { Param::noise, 30.0f }, { Param::glideMode, 2.0f }, { Param::filterLFO, 40.0f } }));
    Stereo out{ std::vector<float>(phraseLength), std::vector<float>(phraseLength) };
    // Index of the next event not yet applied; phrase positions ascend, so a single pass is
    // enough.
    std::size_t next = 0;
    for (int position = 0; position < phraseLength;)
    {
        // Several events may share a position, and all of them are applied before any sample there
        // is rendered.
        while (next < phrase.size() && phrase[next].position == position)
            phrase[next++].apply(*engine);
        const int eventLimit = next < phrase.size() ? phrase[next].position : phraseLength;
        // Each piece is cut at the next event, so every event lands on its exact sample whatever
        // nextSize returns. With pieces of 4096, for example, the stretch from 100 is limited to
        // 901 by the event at 1001.
        const int length = std::min(nextSize(), eventLimit - position);
        engine->render(out.left.data() + position, out.right.data() + position, length);
        position += length;
    }
    return out;
}
} // namespace

TEST(Render, OutputDoesNotDependOnHowBlocksAreSplit)
{
    // One piece per stretch between events serves as the reference.
    const auto reference = renderPhrase([] { return phraseLength; });
    float peak = 0.0f;
    for (const float sample : reference.left)
        peak = std::max(peak, std::abs(sample));
    // Guards against a silent reference, which any split would match trivially.
    ASSERT_GT(peak, 0.05f);

    // A fixed seed makes the random split the same on every run.
    std::mt19937 random(7);
    const std::vector<std::pair<const char*, std::function<int()>>> splits{
        { "1", [] { return 1; } },
        { "7", [] { return 7; } },
        { "32", [] { return 32; } },
        { "256", [] { return 256; } },
        { "4096", [] { return 4096; } },
        { "random", [&random] { return std::uniform_int_distribution<int>(1, 700)(random); } },
    };
    for (const auto& [name, nextSize] : splits)
    {
        SCOPED_TRACE(name);
        const auto out = renderPhrase(nextSize);
        for (int i = 0; i < phraseLength; ++i)
        {
            // Block boundaries may not change a single bit of either channel.
            ASSERT_EQ(out.left[static_cast<std::size_t>(i)], reference.left[static_cast<std::size_t>(i)]) << i;
            ASSERT_EQ(out.right[static_cast<std::size_t>(i)], reference.right[static_cast<std::size_t>(i)]) << i;
        }
    }
}

TEST(Render, NoteStartsAtItsSample)
{
    auto engine = makeEngine();
    const auto before = render(*engine, 100);
    engine->noteOn(60, 100);
    const auto after = render(*engine, 412);

    for (const float sample : before.left)
        ASSERT_EQ(sample, 0.0f);
    // The very first sample after noteOn is already non-zero, so the note is not delayed by a
    // block.
    EXPECT_NE(after.left[0], 0.0f);
}

// Nothing to play and a steady gain: the engine says so, and renders +0, bit for bit.
TEST(Render, AnEngineWithNothingToPlayRendersPositiveZeros)
{
    const auto positiveZeros = [](const Stereo& out)
    {
        // signbit rejects -0.0, which compares equal to 0.0; the right channel must also match the
        // left.
        return std::all_of(out.left.begin(), out.left.end(), [](float x) { return x == 0.0f && !std::signbit(x); }) &&
               out.left == out.right;
    };

    // Release 0 is short enough for 300 samples to finish it, and the filter LFO is off.
    auto engine = makeEngine(patch({ { Param::envRelease, 0.0f }, { Param::filterLFO, 0.0f } }));
    EXPECT_TRUE(engine->rendersSilence());
    EXPECT_TRUE(positiveZeros(render(*engine, 300)));

    engine->noteOn(60, 100);
    EXPECT_FALSE(engine->rendersSilence());
    render(*engine, 300);
    engine->noteOff(60);
    render(*engine, 300); // a short release
    EXPECT_TRUE(engine->rendersSilence());
    EXPECT_TRUE(positiveZeros(render(*engine, 300)));

    engine->applyParameters(patch({ { Param::outputLevel, -12.0f } }), 48000.0f);
    // While the new gain target is approached, rendersSilence reports false even though the output
    // stays +0.
    EXPECT_FALSE(engine->rendersSilence()) << "the gain ramps";
    EXPECT_TRUE(positiveZeros(render(*engine, 4800)));
    EXPECT_TRUE(engine->rendersSilence());
}

// A mono bus gets the average of the two panned sums.
TEST(Render, MonoBusCarriesTheAverage)
{
    auto stereoEngine = makeEngine(patch({ { Param::noise, 50.0f } }));
    auto monoEngine = makeEngine(patch({ { Param::noise, 50.0f } }));
    stereoEngine->noteOn(48, 100);
    monoEngine->noteOn(48, 100);
    stereoEngine->noteOn(79, 100);
    monoEngine->noteOn(79, 100);

    const auto stereo = render(*stereoEngine, 4800);
    std::vector<float> mono(4800);
    for (int start = 0; start < 4800; start += 256)
        monoEngine->render(mono.data() + start, nullptr, std::min(256, 4800 - start));

    for (std::size_t i = 0; i < mono.size(); ++i)
        ASSERT_EQ(mono[i], (stereo.left[i] + stereo.right[i]) * 0.5f) << i;
    // Notes 48 and 79 are panned apart, so the average differs from either channel.
    EXPECT_NE(stereo.left, stereo.right); // key panning
}

TEST(OutputGuard, SilencesRunawayStretchesAndClipsTheRest)
{
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    // beyond is the next float above the runaway bound, so the cases pin down that the bound
    // itself is still only clipped.
    const float bound = outputGuardRunaway, beyond = std::nextafter(outputGuardRunaway, inf);
    struct Case
    {
        std::vector<float> in, out;
    };
    // Samples up to the bound clip to +-1. A single sample beyond it, a NaN or an infinity zeros
    // the whole buffer, including the samples before it.
    const std::vector<Case> cases{
        { { 0.5f, -1.5f, 2.5f, -12.0f, bound, -bound }, { 0.5f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f } },
        { { 0.5f, 0.9f, beyond, 0.1f }, { 0.0f, 0.0f, 0.0f, 0.0f } },
        { { 0.5f, -1.5f, -beyond }, { 0.0f, 0.0f, 0.0f } },
        { { 0.5f, -1.5f, 0.1f, nan }, { 0.0f, 0.0f, 0.0f, 0.0f } },
        { { -inf, 0.0f }, { 0.0f, 0.0f } },
    };
    // Copied per case, because guardOutput rewrites the buffer in place.
    for (auto c : cases)
    {
        guardOutput(c.in.data(), static_cast<int>(c.in.size()));
        EXPECT_EQ(c.in, c.out);
    }
}

// Eight loud, resonant, driven voices at +6 dB reach several times full scale: the
// output clips, never beyond +-1 and never silenced.
TEST(OutputGuard, HotPatchClipsAndNeverDropsOut)
{
    auto engine = makeEngine(
        patch({ { Param::filterReso, 100.0f }, { Param::driveAmount, 100.0f }, { Param::outputLevel, 6.0f } }));
    // Eight notes from 36 to 57, three semitones apart, at full velocity.
    for (int note = 36; note < 36 + 8 * 3; note += 3)
        engine->noteOn(note, 127);

    int silencedBlocks = 0, clippedBlocks = 0;
    // 400 blocks of 256 samples, with each channel of each block counted on its own.
    for (int block = 0; block < 400; ++block)
    {
        const auto out = render(*engine, 256);
        for (const auto* channel : { &out.left, &out.right })
        {
            bool allZero = true, clipped = false;
            for (const float sample : *channel)
            {
                ASSERT_TRUE(std::abs(sample) <= 1.0f) << sample;
                allZero = allZero && sample == 0.0f;
                clipped = clipped || std::abs(sample) == 1.0f;
            }
            silencedBlocks += allZero ? 1 : 0;
            clippedBlocks += clipped ? 1 : 0;
        }
    }
    EXPECT_EQ(silencedBlocks, 0);
    EXPECT_GT(clippedBlocks, 0);
}
