/*
 * Renders with the real processor into memory and checks the results: the demo's length, level and
 * repeatability, identical samples across block sizes and equal seeds, notes at the fixture's
 * times and pitches, and the block in which a program change takes effect. Renders are compared
 * bit for bit through sameSamples or memcmp.
 */
#include "RenderTestSupport.h"
#include "SignalAnalysis.h"

#include "tools/DemoPhrase.h"
#include "tools/LevelMeter.h"
#include "tools/MidiFileInput.h"

#include <gtest/gtest.h>

namespace
{
// Settings at 48 kHz with the given block size; every other field keeps RenderSettings' default.
RenderSettings at48k(int blockSize = 512)
{
    RenderSettings settings;
    settings.sampleRate = 48000.0;
    settings.blockSize = blockSize;
    return settings;
}

// A NaN or infinity in any channel fails the check; an empty buffer passes.
bool allFinite(const juce::AudioBuffer<float>& audio)
{
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (!std::isfinite(audio.getSample(channel, i)))
                return false;
    return true;
}

double seconds(const RenderedAudio& rendered, const RenderSettings& settings)
{
    return rendered.audio.getNumSamples() / settings.sampleRate;
}
} // namespace

TEST(Render, TheDemoWithInitIsAboutTwentySecondsOfCleanSoundAndRepeatsExactly)
{
    const auto demo = makeDemoPhrase();
    const auto settings = at48k();
    const auto first = renderWithSound(demo, "Init", {}, settings);
    const auto second = renderWithSound(demo, "Init", {}, settings);

    const double lastEvent = lastEventTime(demo);
    EXPECT_NEAR(lastEvent, 20.0, 1.0);
    // The render ends after the release has died away and half a second of quiet.
    EXPECT_GE(seconds(first, settings), lastEvent + settings.silenceSeconds);
    EXPECT_LE(seconds(first, settings), lastEvent + settings.silenceSeconds + 2.0);
    EXPECT_FALSE(first.report.reachedLimit);
    // The report's frame count must equal the buffer's length, since renderToMemory builds the
    // buffer from the frames the renderer delivered.
    EXPECT_EQ(first.report.frames, first.audio.getNumSamples());

    LevelMeter meter;
    meter.add(first.audio, first.audio.getNumSamples());
    EXPECT_TRUE(allFinite(first.audio));
    EXPECT_GT(meter.getRmsDecibels(), -30.0);
    EXPECT_LT(meter.getPeak(), 1.0f) << "the output guard clips at full scale";

    EXPECT_TRUE(sameSamples(first.audio, second.audio));
}

TEST(Render, TheSameMidiRendersTheSameSamplesAtAnyBlockSize)
{
    const auto notes = readMidiFile(notesFixture());
    const auto reference = renderWithSound(notes, "Bright Lead", {}, at48k(512));
    ASSERT_GT(reference.audio.getNumSamples(), 0);

    // 37 does not divide 512, so block boundaries fall elsewhere than in the reference, and 1 is
    // the smallest block; either must give exactly the reference's samples.
    for (int blockSize : { 37, 1 })
    {
        const auto other = renderWithSound(notes, "Bright Lead", {}, at48k(blockSize));
        EXPECT_TRUE(sameSamples(reference.audio, other.audio)) << "block size " << blockSize;
    }
}

TEST(Render, TheNoiseSeedMakesRendersRepeatableAndDifferentSeedsDiffer)
{
    const auto notes = readMidiFile(notesFixture());
    auto settings = at48k();
    const auto first = renderWithSound(notes, "Gentle Lead", {}, settings);
    const auto again = renderWithSound(notes, "Gentle Lead", {}, settings);
    // Only the seed changes between the third render and the first two.
    settings.seed = 2;
    const auto otherSeed = renderWithSound(notes, "Gentle Lead", {}, settings);

    EXPECT_TRUE(sameSamples(first.audio, again.audio));
    EXPECT_FALSE(sameSamples(first.audio, otherSeed.audio));
}

TEST(Render, TheFixtureNotesSoundAtTheirTimesAndPitches)
{
    const auto settings = at48k();
    const auto rendered = renderWithSound(readMidiFile(notesFixture()), "Init", {}, settings);
    const auto mono = mixToMono(rendered.audio);

    struct Expected
    {
        double time;
        double frequency;
    };
    // The tempo halves at 2 s: without the tempo map the last two notes would come at 1.25 and 1.75 s.
    const std::vector<Expected> expected{ { 0.0, 440.0 }, { 1.0, 659.26 }, { 3.0, 220.0 }, { 5.0, 329.63 } };

    const auto onsets = findOnsets(mono, settings.sampleRate);
    ASSERT_EQ(onsets.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        // Onsets come from 2 ms analysis frames, so a 5 ms tolerance covers that grid.
        EXPECT_NEAR(onsets[i], expected[i].time, 0.005) << "note " << i;
        // The pitch is taken over 100 ms starting 50 ms after each expected onset.
        const double pitch = estimatePitch(mono, expected[i].time + 0.05, 0.1, settings.sampleRate);
        EXPECT_NEAR(centsBetween(pitch, expected[i].frequency), 0.0, 15.0) << "note " << i << " at " << pitch << " Hz";
    }
}

// With program changes switched on, the sound changes before the block after the
// message: the samples up to that block's end are those of a render with them off.
TEST(Render, AProgramChangeSelectsTheSoundFromTheNextBlockOnWhenSwitchedOn)
{
    const auto settings = at48k(512);
    const auto message = [](juce::MidiMessage m, double time)
    {
        m.setTimeStamp(time);
        return m;
    };
    const Performance performance{ message(juce::MidiMessage::noteOn(1, 48, 0.8f), 0.0),
                                   message(juce::MidiMessage::programChange(1, 7), 0.25),
                                   message(juce::MidiMessage::noteOn(1, 55, 0.8f), 0.5),
                                   message(juce::MidiMessage::noteOff(1, 48), 1.0),
                                   message(juce::MidiMessage::noteOff(1, 55), 1.0) };

    std::vector<RenderedAudio> renders;
    for (const bool on : { false, true })
    {
        NuboAudioProcessor processor;
        // Only this switch differs between the two renders; the off render still ends on Init, the
        // on render on the preset that program 7 selects.
        processor.programChange.setOn(on);
        renders.push_back(renderToMemory(processor, performance, settings));
        EXPECT_EQ(processor.presetManager->getCurrentPreset(), on ? "Analog Baasss" : "Init");
    }

    // The change at 0.25 s is frame 12000, inside block 23 (frames 11776 to 12287); the next block
    // starts at (12000 / 512 + 1) * 512 = 12288, so every sample before 12288 must match.
    const int blockEnd = (12000 / settings.blockSize + 1) * settings.blockSize;
    const auto& off = renders[0].audio;
    const auto& on = renders[1].audio;
    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_EQ(std::memcmp(off.getReadPointer(channel), on.getReadPointer(channel), sizeof(float) * blockEnd), 0);
        // From that block on the sound has changed, so the rest, up to the shorter render's end,
        // must differ.
        const int after = std::min(off.getNumSamples(), on.getNumSamples()) - blockEnd;
        EXPECT_NE(std::memcmp(off.getReadPointer(channel, blockEnd), on.getReadPointer(channel, blockEnd),
                              sizeof(float) * static_cast<size_t>(after)),
                  0);
    }
}
