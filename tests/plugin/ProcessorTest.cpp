/*
 * Tests SongPlayback's splitting of a block into render stretches around its MIDI events, then the
 * processor's buses, root state, program handling, output history ring, behaviour before
 * prepareToPlay, channel-volume handling and the flags that make the audio thread refresh or reset
 * the engine. midiOf builds event buffers, and processBlocks feeds a processor silent blocks.
 * GestureRecorder listens for the host-facing gesture calls. playBlock drives a fresh SongPlayback
 * in isolation from the processor.
 */
#include "playback/SongPlayback.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// MidiBuffer orders events by sample position and keeps events at the same position in the order
// they were added, so callers may list events out of order.
juce::MidiBuffer midiOf(std::initializer_list<std::pair<int, juce::MidiMessage>> events)
{
    juce::MidiBuffer midi;
    for (const auto& [position, message] : events)
        midi.addEvent(message, position);
    return midi;
}

// The same zeroed buffer and empty MidiBuffer are reused for every block, so these blocks carry no
// MIDI.
void processBlocks(NuboAudioProcessor& processor, int count, int blockSize, int channels = 2)
{
    juce::AudioBuffer<float> buffer(channels, blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < count; ++i)
        processor.processBlock(buffer, midi);
}

// Records only gesture begins (true) and ends (false), in order; value changes are ignored.
struct GestureRecorder : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged(int, float) override {}
    void parameterGestureChanged(int, bool starting) override { gestures.push_back(starting); }
    std::vector<bool> gestures;
};

// Plays a block with the arpeggiator and the sync off, as a host without a play head would.
template <typename Render, typename Handle>
void playBlock(const juce::MidiBuffer& midi, int numSamples, Render&& render, Handle&& handle)
{
    // A new engine and playback each call, prepared at 48 kHz before beginBlock, so no state
    // carries over between tests.
    SynthEngine engine;
    SongPlayback playback(engine);
    playback.prepare(48000.0);
    playback.beginBlock(std::nullopt, numSamples, ArpeggiatorSettings{}, std::nullopt);
    playback.play(midi, render, handle);
}
} // namespace

// Trace: the controller event at 0 comes first with no empty stretch before it, then 0+100 up to
// the notes at 100, then 100+412 to the block's end at 512. The note-off at 700 lies past the
// block, so it is handed over after the last stretch with no render after it.
TEST(SongPlayback, RendersTheStretchesBetweenEventsInBufferOrder)
{
    const auto midi = midiOf({ { 100, juce::MidiMessage::noteOn(1, 60, 0.5f) },
                               { 100, juce::MidiMessage::noteOn(1, 64, 0.5f) },
                               { 0, juce::MidiMessage::controllerEvent(1, 1, 9) },
                               { 700, juce::MidiMessage::noteOff(1, 60) } });
    std::vector<std::string> calls;
    playBlock(
        midi, 512,
        [&](int start, int length)
        { calls.push_back("render " + std::to_string(start) + "+" + std::to_string(length)); },
        [&](const juce::MidiMessageMetadata& event)
        { calls.push_back("event " + std::to_string(event.samplePosition) + " " + std::to_string(event.data[1])); });

    const std::vector<std::string> expected{ "event 0 1",    "render 0+100",   "event 100 60",
                                             "event 100 64", "render 100+412", "event 700 60" };
    EXPECT_EQ(calls, expected);
}

TEST(SongPlayback, ABlockWithoutMidiRendersInOneStretch)
{
    std::vector<std::pair<int, int>> stretches;
    playBlock(
        juce::MidiBuffer{}, 256, [&](int start, int length) { stretches.emplace_back(start, length); },
        [](const juce::MidiMessageMetadata&) {});
    EXPECT_EQ(stretches, (std::vector<std::pair<int, int>>{ { 0, 256 } }));
}

// Zero input and two output channels; only mono or stereo output layouts pass, and a disabled
// output is refused.
TEST(Processor, DeclaresItsBusesAndAcceptsMonoOrStereoOutputOnly)
{
    NuboAudioProcessor processor;
    EXPECT_EQ(processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ(processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ(processor.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(processor.getName(), "Nubo");
    EXPECT_TRUE(processor.acceptsMidi());
    EXPECT_FALSE(processor.producesMidi());

    auto layoutWith = [](const juce::AudioChannelSet& output)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add(output);
        return layout;
    };
    EXPECT_TRUE(processor.isBusesLayoutSupported(layoutWith(juce::AudioChannelSet::mono())));
    EXPECT_TRUE(processor.isBusesLayoutSupported(layoutWith(juce::AudioChannelSet::stereo())));
    EXPECT_FALSE(processor.isBusesLayoutSupported(layoutWith(juce::AudioChannelSet::create5point1())));
    EXPECT_FALSE(processor.isBusesLayoutSupported(layoutWith(juce::AudioChannelSet::disabled())));
}

TEST(Processor, SetsTheRootPropertiesOnConstruction)
{
    NuboAudioProcessor processor;
    const auto& root = processor.apvts.state;
    EXPECT_EQ(root.getType().toString(), "Parameters");
    EXPECT_EQ(root["presetName"].toString(), "Init");
    EXPECT_EQ(static_cast<int>(root["presetType"]), 0);
    EXPECT_EQ(static_cast<int>(root["presetIndex"]), 0);
    EXPECT_EQ(static_cast<int>(root["presetParamsDidChange"]), 0);
    EXPECT_EQ(root["version"].toString(), "1.0.0");
    EXPECT_FALSE(processor.parametersChanged.load());
}

// The program change must have no effect, and processBlock must leave the MIDI buffer empty.
TEST(Processor, HasOneUnnamedProgramAndIgnoresProgramChanges)
{
    NuboAudioProcessor processor;
    processor.prepareToPlay(48000.0, 64);
    juce::AudioBuffer<float> buffer(2, 64);
    auto midi = midiOf({ { 3, juce::MidiMessage::programChange(1, 0) } });
    processor.processBlock(buffer, midi);

    EXPECT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(processor.getProgramName(0), "");
    EXPECT_TRUE(midi.isEmpty()) << "the plug-in produces no MIDI";
}

// One second at 44100 Hz is 44100 samples. After 87 blocks of 512 the ring has taken 44544
// samples, and 44544 - 44100 = 444 is where writing resumes.
TEST(Processor, OutputHistoryHoldsOneSecondAndWraps)
{
    NuboAudioProcessor processor;
    processor.prepareToPlay(44100.0, 512);
    EXPECT_EQ(processor.outputHistory.getSize(), 44100);
    EXPECT_EQ(processor.outputHistory.getBuffer()->getNumChannels(), 2);
    EXPECT_EQ(processor.outputHistory.getWritePosition(), 0);

    processBlocks(processor, 1, 512);
    EXPECT_EQ(processor.outputHistory.getWritePosition(), 512);
    processBlocks(processor, 86, 512);
    EXPECT_EQ(processor.outputHistory.getWritePosition(), 444);
}

// At 8000 Hz the ring holds 8000 samples, fewer than one 8192-sample block. After two such blocks
// the write position must still lie inside the ring, and the test expects it at 0.
TEST(Processor, BlockLongerThanTheHistoryKeepsTheRingInBounds)
{
    NuboAudioProcessor processor;
    processor.prepareToPlay(8000.0, 8192);
    processBlocks(processor, 2, 8192);
    EXPECT_EQ(processor.outputHistory.getWritePosition(), 0);
}

// Before prepareToPlay there is no history buffer; a block with a note and a pending refresh must
// run and leave it unallocated.
TEST(Processor, BlockBeforePrepareToPlayIsHarmless)
{
    NuboAudioProcessor processor;
    processor.parametersChanged.store(true);
    juce::AudioBuffer<float> buffer(2, 128);
    auto midi = midiOf({ { 0, juce::MidiMessage::noteOn(1, 69, 1.0f) } });
    processor.processBlock(buffer, midi);
    EXPECT_EQ(processor.outputHistory.getBuffer(), nullptr);
}

// The audio thread sets the level, which the engine takes from the next block, and tells
// no one; the host hears of the move as a gesture from the message thread.
TEST(Processor, ChannelVolumeMovesOutputLevelFromTheNextBlockAndTheHostHearsAGesture)
{
    // One block first, so the refresh that prepareToPlay asks for is already done when the volume
    // message arrives.
    NuboAudioProcessor processor;
    processor.prepareToPlay(48000.0, 64);
    processBlocks(processor, 1, 64);
    auto* outputLevel = processor.apvts.getParameter("outputLevel");
    GestureRecorder recorder;
    outputLevel->addListener(&recorder);

    juce::AudioBuffer<float> buffer(2, 64);
    // Controller 7 at its top value 127 is expected to put outputLevel at 6.0; the channel, 5,
    // plays no part in the expectation.
    auto midi = midiOf({ { 10, juce::MidiMessage::controllerEvent(5, 7, 127) } });
    processor.processBlock(buffer, midi);
    EXPECT_TRUE(recorder.gestures.empty());
    processBlocks(processor, 1, 64);
    EXPECT_EQ(processor.engine.outputGain.getTargetValue(), SynthEngine::outputLevelGain(6.0f));

    // Delivering the pending news on this thread sets the parameter and brackets it in one
    // begin/end gesture pair.
    processor.modelNotifier.deliverPendingNews();
    EXPECT_FLOAT_EQ(processor.apvts.getRawParameterValue("outputLevel")->load(), 6.0f);
    EXPECT_EQ(recorder.gestures, (std::vector<bool>{ true, false }));
    outputLevel->removeListener(&recorder);
}

TEST(Processor, RefreshesTheEngineOnlyAfterTheTreeReportsAChange)
{
    NuboAudioProcessor processor;
    processor.prepareToPlay(48000.0, 64);
    EXPECT_TRUE(processor.parametersChanged.load()) << "prepareToPlay asks for a refresh";

    processBlocks(processor, 1, 64);
    EXPECT_FALSE(processor.parametersChanged.load());
    processBlocks(processor, 10, 64);
    EXPECT_FALSE(processor.parametersChanged.load());

    // Setting the parameter alone is not enough; the flag rises only once copyState has carried
    // the value into the tree.
    processor.apvts.getParameter("filterFreq")->setValueNotifyingHost(0.25f);
    processor.apvts.copyState(); // the tree takes over parameter values, as its timer does
    EXPECT_TRUE(processor.parametersChanged.load());
    processBlocks(processor, 1, 64);
    EXPECT_FALSE(processor.parametersChanged.load());
}

TEST(Processor, ReplacingTheTreeDefersTheEngineResetToTheAudioThread)
{
    NuboAudioProcessor processor;
    processor.prepareToPlay(48000.0, 64);
    processBlocks(processor, 1, 64);

    // Replacing the tree raises both flags at once, and the next block clears the reset request on
    // the audio thread.
    processor.apvts.replaceState(processor.apvts.copyState());
    EXPECT_TRUE(processor.resetRequested.load());
    EXPECT_TRUE(processor.parametersChanged.load());

    processBlocks(processor, 1, 64);
    EXPECT_FALSE(processor.resetRequested.load());
}
