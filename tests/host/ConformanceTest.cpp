// Host conformance: the built bundles, loaded through JUCE's plug-in hosting, go
// through what hosts do to an instrument (creating many instances, odd rates and block
// sizes, hostile MIDI, automation, state round trips and damaged states, layouts,
// release and reset) and must answer every block with finite samples within -1..1.
#include "parameters/ParameterTable.h"
#include "tests/host/ConformanceSupport.h"
#include "tests/host/HostedState.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
// One and two samples, sizes either side of 32 and 512, and a large 4096.
constexpr int blockSizes[] = { 1, 2, 31, 32, 33, 64, 511, 512, 4096 };
// Four notes, all started at the beginning of a block by playChord.
constexpr int chord[] = { 48, 55, 60, 64 };
// A block peak above this counts as sound being heard.
constexpr float audible = 0.01f;

class Conformance : public testing::TestWithParam<HostedFormat>
{
protected:
    // Failure is only recorded here with the host's error text; callers assert on the null
    // themselves before using the instance.
    std::unique_ptr<juce::AudioPluginInstance> createInstance(double sampleRate = 48000.0, int blockSize = 512)
    {
        juce::String error;
        auto instance = plugin.createInstance(sampleRate, blockSize, error);
        EXPECT_NE(instance, nullptr) << error;
        return instance;
    }

    // Moves every instrument parameter to a random position, as a host's automation may.
    static void randomiseParameters(juce::AudioPluginInstance& instance, juce::Random& random)
    {
        // setValue takes the normalised 0..1 position, which nextFloat supplies.
        for (auto* parameter : instrumentParameters(instance))
            parameter->setValue(random.nextFloat());
    }

    // Each test gets its own plug-in, loaded for the format it is instantiated with.
    HostedPlugin plugin{ GetParam() };
};

// A separate fixture, so its tests can be instantiated for VST3 alone.
class ConformanceVst3 : public Conformance
{
};

void playChord(HostedSession& session)
{
    for (int note : chord)
        session.noteOn(note);
}

juce::MemoryBlock randomBytes(juce::Random& random, int size)
{
    juce::MemoryBlock block(static_cast<size_t>(size));
    for (size_t i = 0; i < block.getSize(); ++i)
        block[i] = static_cast<char>(random.nextInt(256));
    return block;
}

// A block that passes the state header checks (magic number and length) and holds junk.
juce::MemoryBlock junkBehindAValidHeader(juce::Random& random, int textSize)
{
    juce::MemoryOutputStream stream;
    // The magic number, followed by the text length, both as writeInt writes them; together they
    // take eight bytes.
    stream.writeInt(0x21324356);
    stream.writeInt(textSize);
    const auto junk = randomBytes(random, textSize);
    stream.write(junk.getData(), junk.getSize());
    // The trailing zero matches the length written above, so the header is consistent and only the
    // text between is junk.
    stream.writeByte(0);
    return stream.getMemoryBlock();
}
} // namespace

TEST_P(Conformance, CreatesAndDestroysFiftyInstancesAndRunsTwoSideBySide)
{
    for (int i = 0; i < 50; ++i)
    {
        auto instance = createInstance();
        ASSERT_NE(instance, nullptr) << "instance " << i;
        // Odd-numbered instances are created and destroyed without ever being prepared or
        // rendered.
        if (i % 2 == 1)
            continue; // some hosts create an instance only to look at it
        HostedSession session(*instance, 48000.0, 256);
        session.noteOn(60);
        ASSERT_TRUE(session.render(256));
    }

    auto first = createInstance();
    auto second = createInstance();
    ASSERT_TRUE(first != nullptr && second != nullptr);
    HostedSession a(*first, 48000.0, 256), b(*second, 48000.0, 256);
    // Captured before either instance plays, and compared after the first is automated.
    const auto secondState = saveState(*second);

    a.noteOn(60);
    b.noteOn(67);
    float peakA = 0.0f, peakB = 0.0f;
    for (int block = 0; block < 40; ++block)
    {
        ASSERT_TRUE(a.render(256));
        ASSERT_TRUE(b.render(256));
        peakA = std::max(peakA, a.peak);
        peakB = std::max(peakB, b.peak);
    }
    EXPECT_GT(peakA, audible);
    EXPECT_GT(peakB, audible);

    juce::Random random(1);
    randomiseParameters(*first, random);
    ASSERT_TRUE(a.render(256));
    // The second instance was never touched, so any change in its state must come from state
    // shared with the first.
    EXPECT_EQ(saveState(*second), secondState) << "automating one instance changed the other";
}

TEST_P(Conformance, RendersEveryRateAndBlockSizeWithRandomMidi)
{
    auto random = seededRandom(7001);
    RandomMidi randomMidi(random, malformedMidiFor(GetParam()));
    for (double rate : sampleRates)
    {
        auto instance = createInstance(rate);
        ASSERT_NE(instance, nullptr);
        // Prepared at the first block size here; each block size below prepares it again.
        HostedSession session(*instance, rate, blockSizes[0]);
        for (int blockSize : blockSizes)
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, blocks of " << blockSize);
            // Each block size gets its own release and prepare, as a host does when it changes
            // buffer size.
            instance->releaseResources();
            session.prepare(rate, blockSize);
            playChord(session);
            // At least 8192 samples and at least four blocks: blocks of 4096 render 16384 samples,
            // blocks of 1 render 8192 blocks.
            ASSERT_TRUE(session.renderFor(std::max(8192, 4 * blockSize), blockSize, randomMidi));
        }

        SCOPED_TRACE(testing::Message() << rate << " Hz, block sizes varying up to 4096");
        instance->releaseResources();
        session.prepare(rate, 4096);
        // Half a second of audio at the current rate; at 96000 Hz that is 48000 samples.
        for (int done = 0; done < static_cast<int>(rate / 2);)
        {
            // Either a listed size or any size from 1 to 4096, so no block exceeds the 4096 just
            // prepared.
            const int n = random.nextBool() ? blockSizes[random.nextInt(static_cast<int>(std::size(blockSizes)))]
                                            : 1 + random.nextInt(4096);
            randomMidi.fill(session.midi, n, 6);
            ASSERT_TRUE(session.render(n));
            done += n;
        }
    }
}

TEST_P(Conformance, AutomatesEveryParameterAcrossItsRangeWhileNotesPlay)
{
    auto random = seededRandom(7002);
    RandomMidi randomMidi(random, malformedMidiFor(GetParam()));
    auto instance = createInstance();
    ASSERT_NE(instance, nullptr);
    const auto parameters = instrumentParameters(*instance);
    // Every table parameter must be found exactly once in the instance.
    ASSERT_EQ(parameters.size(), static_cast<size_t>(Param::count));

    HostedSession session(*instance, 48000.0, 64);
    float loudest = 0.0f;
    for (auto* parameter : parameters)
    {
        SCOPED_TRACE(parameter->getName(100).toStdString());
        const float initial = parameter->getValue();
        // Thirty-three settings from 0 to 1 in steps of 1/32.
        constexpr int steps = 32;
        for (int step = 0; step <= steps; ++step)
        {
            // The chord is restarted at steps 0, 8, 16, 24 and 32 so that notes sound throughout
            // the sweep.
            if (step % 8 == 0)
                playChord(session);
            parameter->setValue(static_cast<float>(step) / steps);
            ASSERT_TRUE(session.render(64));
            loudest = std::max(loudest, session.peak);
        }
        // Sample by sample back down: every change lands on its own one-sample block.
        for (int step = 0; step <= 2 * steps; ++step)
        {
            // Sixty-five settings from 1 down to 0 in steps of 1/64.
            parameter->setValue(1.0f - static_cast<float>(step) / (2 * steps));
            ASSERT_TRUE(session.render(1));
        }
        for (int note : chord)
            session.noteOff(note);
        // Restored before the next parameter, so each sweep runs with every other parameter at its
        // initial value.
        parameter->setValue(initial);
        ASSERT_TRUE(session.render(64));
    }
    EXPECT_GT(loudest, audible);

    // All parameters at once, in blocks of 1 to 64 samples, with random MIDI.
    for (int block = 0; block < 400; ++block)
    {
        // The count runs from nextInt(4) down to 0 inclusive, so each block moves one to four
        // parameters.
        for (int moved = random.nextInt(4); moved >= 0; --moved)
            parameters[static_cast<size_t>(random.nextInt(Param::count))]->setValue(random.nextFloat());
        // The events fall within the first sample, which fits every block length from 1 to 64.
        randomMidi.fill(session.midi, 1, 2);
        ASSERT_TRUE(session.render(1 + random.nextInt(64)));
    }
}

TEST_P(Conformance, RestoresItsStateIntoAFreshInstanceIdentically)
{
    auto random = seededRandom(7003);
    auto original = createInstance();
    ASSERT_NE(original, nullptr);
    HostedSession session(*original, 48000.0, 512);
    const auto defaultState = saveState(*original);
    randomiseParameters(*original, random);
    playChord(session);
    ASSERT_TRUE(session.render(512));
    const auto saved = saveState(*original);
    // Guards the comparisons below: if the state equalled the default, a restore that dropped
    // everything would still match.
    ASSERT_NE(saved, defaultState) << "the automated values did not reach the state";

    auto restored = createInstance();
    ASSERT_NE(restored, nullptr);
    // The state is set before any session prepares the restored instance.
    restored->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    // The restored instance must save byte for byte what was restored into it.
    EXPECT_EQ(saveState(*restored), saved);

    HostedSession restoredSession(*restored, 48000.0, 512);
    playChord(restoredSession);
    ASSERT_TRUE(restoredSession.render(512));
    EXPECT_EQ(saveState(*restored), saved) << "rendering changed the restored state";
}

TEST_P(Conformance, IgnoresRandomAndTruncatedStateBlocks)
{
    auto random = seededRandom(7004);
    auto instance = createInstance();
    ASSERT_NE(instance, nullptr);
    HostedSession session(*instance, 48000.0, 256);
    randomiseParameters(*instance, random);
    ASSERT_TRUE(session.render(256));
    const auto saved = saveState(*instance);
    const auto pluginState = pluginStateIn(GetParam(), saved);
    // Two four-byte header fields plus the final zero byte make nine bytes, so anything longer
    // holds some text.
    ASSERT_GT(pluginState.getSize(), 9u);
    // Rebuilding with the unchanged plug-in block must reproduce the host's block exactly; only
    // then is a mismatch below caused by the damaged part alone.
    ASSERT_EQ(withPluginState(GetParam(), saved, pluginState), saved);

    // Every damaged block must leave the instance rendering cleanly and saving exactly the state
    // it held before.
    auto expectIgnored = [&](const juce::MemoryBlock& hostBlock, const std::string& what)
    {
        SCOPED_TRACE(what);
        instance->setStateInformation(hostBlock.getData(), static_cast<int>(hostBlock.getSize()));
        playChord(session);
        ASSERT_TRUE(session.render(256));
        EXPECT_EQ(saveState(*instance), saved);
    };

    // The plug-in's own block, cut short anywhere before its final zero byte.
    const int size = static_cast<int>(pluginState.getSize());
    // Every length below 16 is tried; after that the step is random, from 1 up to size/40+1. The
    // cut length never goes past size−2.
    for (int length = 0; length < size - 1; length += (length < 16 ? 1 : 1 + random.nextInt(size / 40 + 1)))
    {
        const juce::MemoryBlock cut(pluginState.getData(), static_cast<size_t>(length));
        expectIgnored(withPluginState(GetParam(), saved, cut), "plug-in state cut to " + std::to_string(length));
    }
    for (int i = 0; i < 20; ++i)
    {
        // Random lengths from 0 to 2*size−1.
        expectIgnored(withPluginState(GetParam(), saved, randomBytes(random, random.nextInt(2 * size))),
                      "random plug-in state " + std::to_string(i));
        // Junk lengths from 1 up to the real block's size.
        expectIgnored(withPluginState(GetParam(), saved, junkBehindAValidHeader(random, 1 + random.nextInt(size))),
                      "junk behind a valid header " + std::to_string(i));
    }

    // The host's block itself, random or cut short.
    const int hostSize = static_cast<int>(saved.getSize());
    for (int i = 0; i < 20; ++i)
    {
        expectIgnored(randomBytes(random, random.nextInt(2 * hostSize)), "random host block " + std::to_string(i));
        // From 0 to hostSize−2, so the cut block is always shorter than the saved one.
        const int length = random.nextInt(hostSize - 1);
        expectIgnored(juce::MemoryBlock(saved.getData(), static_cast<size_t>(length)),
                      "host block cut to " + std::to_string(length));
    }
}

TEST_P(Conformance, ReleasesAndPreparesAgain)
{
    auto instance = createInstance();
    ASSERT_NE(instance, nullptr);
    HostedSession session(*instance, 48000.0, 512);
    // Each pair is a rate and block size to release and prepare again with, odd sizes and
    // one-sample blocks included.
    const std::pair<double, int> cycles[] = { { 48000.0, 512 }, { 96000.0, 64 }, { 44100.0, 4096 },
                                              { 192000.0, 33 }, { 48000.0, 1 },  { 88200.0, 511 } };
    for (const auto& [rate, blockSize] : cycles)
    {
        SCOPED_TRACE(testing::Message() << rate << " Hz, blocks of " << blockSize);
        instance->releaseResources();
        session.prepare(rate, blockSize);
        playChord(session);
        float loudest = 0.0f;
        // A tenth of a second per cycle: 4800 samples at 48000 Hz in blocks of 512 take ten
        // blocks, 4410 samples at 44100 Hz in blocks of 4096 take two.
        for (int done = 0; done < static_cast<int>(rate / 10); done += blockSize)
        {
            ASSERT_TRUE(session.render(blockSize));
            loudest = std::max(loudest, session.peak);
        }
        EXPECT_GT(loudest, audible);
    }
    instance->releaseResources();
}

TEST_P(ConformanceVst3, RendersMonoAndStereoLayouts)
{
    auto random = seededRandom(7005);
    RandomMidi randomMidi(random, malformedMidiFor(GetParam()));
    for (const auto& layout : { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() })
    {
        SCOPED_TRACE(layout.getDescription().toStdString());
        auto instance = createInstance();
        ASSERT_NE(instance, nullptr);
        auto buses = instance->getBusesLayout();
        // The first output bus (false selects outputs) is set to the layout under test.
        buses.getChannelSet(false, 0) = layout;
        ASSERT_TRUE(instance->setBusesLayout(buses));

        HostedSession session(*instance, 48000.0, 512);
        // With no inputs larger than the output, the session's buffer must have exactly the
        // layout's channel count.
        ASSERT_EQ(session.buffer.getNumChannels(), layout.size());
        playChord(session);
        float loudest = 0.0f;
        for (int block = 0; block < 100; ++block)
        {
            randomMidi.fill(session.midi, 512, 2);
            ASSERT_TRUE(session.render(512));
            loudest = std::max(loudest, session.peak);
        }
        EXPECT_GT(loudest, audible);
    }
}

// A VST3 host resets by deactivating and activating the component: held notes stop
// and the instrument plays on. (JUCE's LV2 host has no reset.)
TEST_P(ConformanceVst3, ResetDuringHeldNotesSilencesThemAndPlaysOn)
{
    auto instance = createInstance();
    ASSERT_NE(instance, nullptr);
    HostedSession session(*instance, 48000.0, 256);
    // Controller 64 at 127 holds the sustain pedal down, so the notes stay held up to the reset.
    session.midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 127), 0);
    playChord(session);
    for (int block = 0; block < 20; ++block)
        ASSERT_TRUE(session.render(256));
    // The peak of the last of the twenty blocks, so the chord is still sounding when the reset
    // comes.
    ASSERT_GT(session.peak, audible);

    instance->reset();
    for (int block = 0; block < 4; ++block)
    {
        ASSERT_TRUE(session.render(256));
        // Every one of the four blocks after the reset must stay below 1e-4, while the pedal and
        // the notes are still held.
        EXPECT_LT(session.peak, 1.0e-4f) << "block " << block << " after the reset";
    }

    for (int note : chord)
        session.noteOff(note);
    // A new note after the old ones are released must be heard again.
    session.noteOn(72);
    float loudest = 0.0f;
    for (int block = 0; block < 20; ++block)
    {
        ASSERT_TRUE(session.render(256));
        loudest = std::max(loudest, session.peak);
    }
    EXPECT_GT(loudest, audible);
}

// Every general test runs for both formats.
INSTANTIATE_TEST_SUITE_P(Formats, Conformance, testing::Values(HostedFormat::vst3, HostedFormat::lv2), formatTestName);
// The VST3-only tests run for VST3 alone.
INSTANTIATE_TEST_SUITE_P(Formats, ConformanceVst3, testing::Values(HostedFormat::vst3), formatTestName);
