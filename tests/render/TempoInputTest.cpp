/*
 * Checks how tempo reaches notes and the transport. readMidiSong times a file's events by the
 * file's own tempo map or, when the file has none, by a tempo given, and it refuses a given tempo
 * when the file has a map. RenderPlayHead reports tempo, beat position, playing state and the next
 * boundary for any block start. PlayHeadRecorder takes the processor's place in a render and logs
 * the transport at each block, and the last test compares that log with notesFixtureBpm and
 * notesFixturePosition.
 */
#include "RenderTestSupport.h"

#include "tools/DemoPhrase.h"
#include "tools/MidiFileInput.h"
#include "tools/RenderPlayHead.h"
#include "tools/ToolError.h"

#include <gtest/gtest.h>

namespace
{
juce::File fixture(const char* name)
{
    return juce::File(NUBO_RENDER_FIXTURES).getChildFile(name);
}

// Latest note-off timestamp, or 0.0 when the performance holds no note-off.
double lastNoteOffTime(const Performance& performance)
{
    double time = 0.0;
    for (const auto& message : performance)
        if (message.isNoteOff())
            time = std::max(time, message.getTimeStamp());
    return time;
}

struct BlockReport
{
    juce::int64 start;
    int length;
    double bpm;
    double ppq;
    bool playing;
};

// Records what the play head says at the start of every block it renders.
class PlayHeadRecorder : public NuboAudioProcessor
{
public:
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        // Read before the base render, so each record shows the transport at the block's start.
        // Each optional is dereferenced without a check, so the play head must fill in time, bpm
        // and ppq.
        const auto position = getPlayHead()->getPosition();
        blocks.push_back({ *position->getTimeInSamples(), buffer.getNumSamples(), *position->getBpm(),
                           *position->getPpqPosition(), position->getIsPlaying() });
        NuboAudioProcessor::processBlock(buffer, midi);
    }
    using NuboAudioProcessor::processBlock;

    std::vector<BlockReport> blocks;
};

// notes.mid: 120 bpm, then 60 bpm from 2.0 s (quarter note 4).
double notesFixtureBpm(juce::int64 sample)
{
    // The change at 2.0 s falls on sample 96000 only at 48 kHz, which these helpers assume.
    return sample < 96000 ? 120.0 : 60.0;
}

double notesFixturePosition(juce::int64 sample)
{
    // At 120 bpm and 48 kHz a beat takes 24000 samples, and at 60 bpm it takes 48000. So sample
    // 96000 reaches beat 4.0, and sample 120000 gives 4.0 + 24000 / 48000 = 4.5.
    return sample < 96000 ? static_cast<double>(sample) / 24000.0 : 4.0 + static_cast<double>(sample - 96000) / 48000.0;
}
} // namespace

TEST(TempoInput, AFileTimesItsNotesAndThePlayHeadByItsOwnTempoMapOrByTheTempoGiven)
{
    struct Case
    {
        const char* file;
        std::optional<double> tempo;
        double lastNoteOff;                     // seconds
        std::vector<TempoMap::Change> tempoMap; // seconds, bpm
    };
    // held-chord.mid has no set-tempo event: 3840 ticks of 480 per quarter note.
    const Case cases[]{
        { "held-chord.mid", std::nullopt, 4.0, { { 0.0, 120.0 } } },
        { "held-chord.mid", 128.0, 3.75, { { 0.0, 128.0 } } },
        { "held-chord.mid", 20.0, 24.0, { { 0.0, 20.0 } } },
        { "notes.mid", std::nullopt, 5.25, { { 0.0, 120.0 }, { 2.0, 60.0 } } },
    };
    // held-chord.mid's 8 quarter notes last 4.0 s at the default 120 bpm, 8 × 60 / 128 = 3.75 s at
    // 128, and 24 s at 20. A given tempo becomes the map's only change, at 0 s.
    for (const auto& c : cases)
    {
        const auto song = readMidiSong(fixture(c.file), c.tempo);
        const auto description = std::string(c.file) + " at " + std::to_string(c.tempo.value_or(0.0));
        EXPECT_NEAR(lastNoteOffTime(song.performance), c.lastNoteOff, 1.0e-9) << description;
        const auto& changes = song.tempoMap.getChanges();
        ASSERT_EQ(changes.size(), c.tempoMap.size()) << description;
        for (size_t i = 0; i < changes.size(); ++i)
        {
            EXPECT_NEAR(changes[i].seconds, c.tempoMap[i].seconds, 1.0e-9) << description;
            EXPECT_NEAR(changes[i].bpm, c.tempoMap[i].bpm, 1.0e-9) << description;
        }
    }

    try
    {
        // notes.mid has its own tempo map, so a given tempo must throw a ToolError with the usage
        // code; reaching the next line fails the test.
        readMidiSong(notesFixture(), 100.0);
        ADD_FAILURE() << "a file with a tempo map took --tempo";
    }
    catch (const ToolError& error)
    {
        EXPECT_EQ(error.code, ExitCode::usage);
        EXPECT_NE(std::string(error.what()).find("has a tempo map of its own"), std::string::npos) << error.what();
    }
}

TEST(TempoInput, TheDemoIsTimedAtTheTempoGiven)
{
    const auto written = makeDemoPhrase();
    const auto halfSpeed = makeDemoPhrase(demoPhraseTempo / 2.0);
    ASSERT_EQ(written.size(), halfSpeed.size());
    // The closing chord ends the phrase at 36 beats; the strum stays as long at any tempo.
    EXPECT_NEAR(lastNoteOffTime(written), 36.0 * 60.0 / demoPhraseTempo, 1.0e-9);
    EXPECT_NEAR(lastNoteOffTime(halfSpeed), 2.0 * lastNoteOffTime(written), 1.0e-9);
}

// Playing up to the song's end, where a host stops; blocks end at the tempo change and there.
TEST(TempoInput, ThePlayHeadReportsTheTempoAndPositionAtEachBlockStartAcrossATempoChange)
{
    TempoMap tempoMap;
    tempoMap.addChange(2.0, 60.0);
    const juce::int64 end = 120000;
    RenderPlayHead playHead(tempoMap, 48000.0, end);

    // The samples straddle the change at 96000 and the end at 120000. At 144000 the transport has
    // stopped but still reports 60 bpm, with the position extrapolated to 4.0 + 48000 / 48000 =
    // 5.0.
    for (const juce::int64 sample : { 0, 23999, 95999, 96000, 96001, 119999, 120000, 144000 })
    {
        playHead.setBlockStart(sample);
        const auto position = playHead.getPosition();
        ASSERT_TRUE(position.hasValue());
        EXPECT_EQ(position->getIsPlaying(), sample < end) << sample;
        EXPECT_EQ(*position->getBpm(), notesFixtureBpm(sample)) << sample;
        EXPECT_NEAR(*position->getPpqPosition(), notesFixturePosition(sample), 1.0e-12) << sample;
        const auto next = sample < 96000 ? 96000 : sample < end ? end : std::numeric_limits<juce::int64>::max();
        EXPECT_EQ(playHead.nextChangeAfter(sample), next) << sample;
    }
}

TEST(TempoInput, TheRendererEndsABlockAtATempoChangeAndAtTheSongsEndAndTheProcessorReadsEachBlocksTransport)
{
    for (const int blockSize : { 1000, 4096 })
    {
        PlayHeadRecorder processor;
        RenderSettings settings;
        settings.blockSize = blockSize;
        settings.tempoMap = readMidiSong(notesFixture()).tempoMap;
        const auto performance = readMidiFile(notesFixture());
        // One sample past the last event's rounded sample. This is the first block start at which
        // the test expects the transport to read stopped.
        const auto songEnd =
            static_cast<juce::int64>(std::llround(lastEventTime(performance) * settings.sampleRate)) + 1;
        renderToMemory(processor, performance, settings);

        ASSERT_FALSE(processor.blocks.empty());
        juce::int64 next = 0;
        bool changeStartsABlock = false, endStartsABlock = false;
        for (const auto& block : processor.blocks)
        {
            EXPECT_EQ(block.playing, block.start < songEnd) << blockSize << " at " << block.start;
            endStartsABlock = endStartsABlock || block.start == songEnd;
            // Each block starts where the previous one ended, beginning at 0, so no sample is
            // skipped or rendered twice.
            EXPECT_EQ(block.start, next) << blockSize;
            EXPECT_EQ(block.bpm, notesFixtureBpm(block.start)) << blockSize << " at " << block.start;
            // Comparing the tempo at a block's first and last samples catches any block that spans
            // the change.
            EXPECT_EQ(notesFixtureBpm(block.start), notesFixtureBpm(block.start + block.length - 1))
                << blockSize << ": the block at " << block.start << " crosses the tempo change";
            EXPECT_NEAR(block.ppq, notesFixturePosition(block.start), 1.0e-9) << blockSize << " at " << block.start;
            changeStartsABlock = changeStartsABlock || block.start == 96000;
            next = block.start + block.length;
        }
        // 96000 is a multiple of 1000 but not of 4096 (23.4 blocks), so at 4096 the renderer must
        // cut a short block to start one at the change.
        EXPECT_TRUE(changeStartsABlock) << blockSize;
        EXPECT_TRUE(endStartsABlock) << blockSize << ": the transport stops at the song's end";
    }
}
