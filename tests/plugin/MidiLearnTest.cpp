/*
 * Tests how MIDI controllers are learned, bound to parameters, applied during audio processing,
 * reported to listeners and saved with or restored from the processor state. Each test builds a
 * PreparedProcessor, binds controllers through its midiLearn, and feeds controller messages
 * through processBlock by way of process or sendController. Listener news from the audio thread or
 * a restoring thread stays pending until the test calls modelNotifier.deliverPendingNews, so every
 * check on a listener comes after that call. State tests round-trip through savedState and
 * restore, and stateWithMappings grafts a hand-written MIDIMAP element onto a real saved state.
 */
#include "tests/plugin/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace
{
constexpr int blockSize = 512;

// Looks the parameter up through allParameterIDs at the same position as the index and
// dereferences the result without a null check, so the index must name a parameter the tree holds.
juce::RangedAudioParameter& parameterOf(NuboAudioProcessor& processor, Param::Index index)
{
    return *processor.apvts.getParameter(allParameterIDs[static_cast<size_t>(index)].getParamID());
}

// The value the processor plays with, which a controller sets before anyone is told.
float playedValue(NuboAudioProcessor& processor, Param::Index index)
{
    // getValue is normalised to 0..1, and convertFrom0to1 maps it back onto the parameter's own
    // range. For example, filterFreq at 0.25 gives 25.
    auto& parameter = parameterOf(processor, index);
    return parameter.convertFrom0to1(parameter.getValue());
}

// The MidiBuffer is taken by value, so callers may pass a temporary. Without an output buffer the
// block renders into a local two-channel buffer that is then thrown away.
void process(NuboAudioProcessor& processor, juce::MidiBuffer midi, juce::AudioBuffer<float>* output = nullptr)
{
    juce::AudioBuffer<float> buffer(2, blockSize);
    processor.processBlock(output != nullptr ? *output : buffer, midi);
}

// Sends one controller event at sample 0 of a full block, so its effect is already in place when
// the call returns.
void sendController(NuboAudioProcessor& processor, int controller, int value, int channel = 1)
{
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(channel, controller, value), 0);
    process(processor, midi);
}

// The processor is prepared at 48 kHz before any block is processed. midiLearn is declared after
// processor, so the reference is taken from an already constructed member.
struct PreparedProcessor
{
    PreparedProcessor() { processor.prepareToPlay(48000.0, blockSize); }
    NuboAudioProcessor processor;
    MidiLearn& midiLearn = processor.midiLearn;
};

// A saved state whose parameters are the defaults but filterFreq at 25, with `mappings`
// (the MAP elements) as its mappings part.
juce::MemoryBlock stateWithMappings(const juce::String& mappings)
{
    // A separate processor builds the base state, so the target's own parameters and bindings play
    // no part in it.
    PreparedProcessor source;
    parameterOf(source.processor, Param::filterFreq).setValueNotifyingHost(0.25f);
    const auto state = savedState(source.processor);
    auto document = juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    // The MIDIMAP element is appended after the existing children, which is where a saved state
    // with mappings keeps it (see the round-trip test below).
    document->addChildElement(juce::parseXML("<MIDIMAP>" + mappings + "</MIDIMAP>").release());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(*document, block);
    return block;
}

// Counts midiLearnChanged calls and records each refused controller in order.
struct LearnListener : MidiLearn::Listener
{
    void midiLearnChanged() override { ++changes; }
    void controllerRefused(int controller) override { refused.push_back(controller); }
    int changes = 0;
    std::vector<int> refused;
};

// Records every value and every gesture begin (true) or end (false) in arrival order.
struct ParameterListener : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged(int, float value) override { values.push_back(value); }
    void parameterGestureChanged(int, bool starting) override { gestures.push_back(starting); }
    std::vector<float> values;
    std::vector<bool> gestures;
};
} // namespace

TEST(MidiLearn, ControllerValuesSpanTheRangeAndChoicesShareItEvenly)
{
    struct Case
    {
        Param::Index parameter;
        int controllerValue;
        float expected;
    };
    // Controller values scale over 0..127 to the parameter's range, so 64 on filterFreq gives
    // 64/127 × 100 ≈ 50.4. For choices, the cases put each step where value × choices / 128
    // reaches the next whole number: 43 × 3 / 128 ≈ 1.01 picks choice 1, while 42 gives 0.98 and
    // stays at 0.
    const Case cases[] = {
        { Param::filterFreq, 0, 0.0f },    { Param::filterFreq, 64, 50.4f },  { Param::filterFreq, 127, 100.0f },
        { Param::outputLevel, 0, -24.0f }, { Param::outputLevel, 127, 6.0f }, { Param::glideMode, 0, 0.0f },
        { Param::glideMode, 42, 0.0f },    { Param::glideMode, 43, 1.0f },    { Param::glideMode, 64, 1.0f },
        { Param::glideMode, 86, 2.0f },    { Param::glideMode, 127, 2.0f },   { Param::polyMode, 0, 0.0f },
        { Param::polyMode, 63, 0.0f },     { Param::polyMode, 64, 1.0f },     { Param::polyMode, 127, 1.0f },
        { Param::lfoWaveform, 95, 2.0f },  { Param::lfoWaveform, 96, 3.0f },
    };

    PreparedProcessor fixture;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(Param::table[static_cast<size_t>(c.parameter)].id) + " at " +
                     juce::String(c.controllerValue));
        // Rebinding the same controller 20 on each pass works only because forget at the end of
        // the previous pass cleared it.
        ASSERT_TRUE(fixture.midiLearn.bind(c.parameter, 20));
        // The channel varies with the value (64 sends on channel 1, 127 on channel 16), so the
        // binding must answer on any channel.
        sendController(fixture.processor, 20, c.controllerValue, 1 + c.controllerValue % 16);
        EXPECT_NEAR(playedValue(fixture.processor, c.parameter), c.expected, 1.0e-4f);
        fixture.midiLearn.forget(c.parameter);
    }
}

TEST(MidiLearn, FixedControllersCannotBeLearnedAndLearningWaitsForALearnableOne)
{
    // The instrument's own controllers, and those that choose and set RPNs and NRPNs.
    const std::set<int> fixedOnes{ 1, 6, 7, 38, 64, 71, 74, 75, 98, 99, 100, 101 };
    for (int controller = -1; controller <= 128; ++controller)
    {
        // Controllers 0 to 119 are learnable except those in fixedOnes, and anything negative or
        // from 120 up is not.
        const bool fixed = controller < 0 || controller >= 120 || fixedOnes.count(controller) > 0;
        EXPECT_EQ(ControllerMap::isLearnable(controller), !fixed) << controller;
    }

    PreparedProcessor fixture;
    LearnListener listener;
    fixture.midiLearn.addListener(&listener);
    // bind refuses a fixed controller outright and returns false.
    EXPECT_FALSE(fixture.midiLearn.bind(Param::noise, 7));

    fixture.midiLearn.startLearning(Param::noise);
    // During learning, fixed controllers are refused and learning goes on. The refusals reach the
    // listener only at the next delivery, in the order they were sent.
    sendController(fixture.processor, 7, 100);
    sendController(fixture.processor, 101, 0);
    sendController(fixture.processor, 123, 0);
    fixture.processor.modelNotifier.deliverPendingNews();
    EXPECT_EQ(listener.refused, (std::vector<int>{ 7, 101, 123 }));
    EXPECT_EQ(fixture.midiLearn.getLearningParameter(), Param::noise);
    EXPECT_EQ(fixture.midiLearn.getController(Param::noise), ControllerMap::none);

    sendController(fixture.processor, 21, 5);
    // Learning ends on the first learnable controller, so 22 arrives too late to replace 21.
    sendController(fixture.processor, 22, 5); // after the first: not learned
    fixture.processor.modelNotifier.deliverPendingNews();
    EXPECT_FALSE(fixture.midiLearn.isLearning());
    EXPECT_EQ(fixture.midiLearn.getController(Param::noise), 21);
    EXPECT_GE(listener.changes, 2); // started, then bound

    // Controller 21 at its top value now drives noise to 100.
    sendController(fixture.processor, 21, 127);
    EXPECT_EQ(playedValue(fixture.processor, Param::noise), 100.0f);
    fixture.midiLearn.removeListener(&listener);
}

TEST(MidiLearn, OneControllerDrivesSeveralParametersAndAParameterHasOneController)
{
    PreparedProcessor fixture;
    // Two parameters may share controller 30, but binding driveAmount a second time moves it from
    // 31 to 32.
    fixture.midiLearn.bind(Param::filterFreq, 30);
    fixture.midiLearn.bind(Param::noise, 30);
    fixture.midiLearn.bind(Param::driveAmount, 31);
    fixture.midiLearn.bind(Param::driveAmount, 32); // replaces 31

    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 30, 0), 0);
    // The 127 on controller 31 must change nothing, because 31 no longer drives driveAmount.
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 31, 127), 1);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 32, 127), 2);
    process(fixture.processor, midi);

    EXPECT_EQ(playedValue(fixture.processor, Param::filterFreq), 0.0f);
    EXPECT_EQ(playedValue(fixture.processor, Param::noise), 0.0f);
    EXPECT_EQ(playedValue(fixture.processor, Param::driveAmount), 100.0f);
    EXPECT_EQ(fixture.midiLearn.getBindings(),
              (std::vector<ControllerMap::Binding>{
                  { Param::filterFreq, 30 }, { Param::noise, 30 }, { Param::driveAmount, 32 } }));
}

// The controller acts where it sits in the block: the sound before it is that of an
// unmapped render, the sound after it is not.
TEST(MidiLearn, AMappedControllerActsAtItsSamplePosition)
{
    constexpr int position = 300;
    // Index 0 holds the unmapped render and index 1 the render with controller 40 bound to
    // filterFreq.
    juce::AudioBuffer<float> outputs[2] = { { 2, blockSize }, { 2, blockSize } };
    for (int mapped = 0; mapped < 2; ++mapped)
    {
        PreparedProcessor fixture;
        // Seeding the noise the same way makes the two renders identical until the controller
        // takes effect.
        fixture.processor.engine.seedNoise(1);
        if (mapped == 1)
            fixture.midiLearn.bind(Param::filterFreq, 40);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 48, 1.0f), 0);
        // The same event is sent in both renders, so the only difference between them is whether
        // it is mapped.
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 40, 0), position);
        process(fixture.processor, midi, &outputs[mapped]);
    }

    for (int i = 0; i < position; ++i)
        ASSERT_EQ(outputs[0].getSample(0, i), outputs[1].getSample(0, i)) << "sample " << i;
    float largestDifference = 0.0f;
    for (int i = position; i < blockSize; ++i)
        largestDifference =
            std::max(largestDifference, std::abs(outputs[0].getSample(0, i) - outputs[1].getSample(0, i)));
    // From the controller on, the renders must differ by more than 1.0e-3 somewhere.
    EXPECT_GT(largestDifference, 1.0e-3f);
}

// The audio thread tells no one; the message thread then reports the move to the
// parameter's listeners (the host among them) as a gesture with the newest value.
TEST(MidiLearn, TheHostHearsOfAControllerMoveAsAGestureFromTheMessageThread)
{
    PreparedProcessor fixture;
    fixture.midiLearn.bind(Param::envDecay, 50);
    ParameterListener listener;
    auto& parameter = parameterOf(fixture.processor, Param::envDecay);
    parameter.addListener(&listener);

    juce::MidiBuffer midi;
    // Two moves in one block, at values 10 and 127, must reach the listener as a single report
    // with the newest value.
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 50, 10), 10);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 50, 127), 20);
    process(fixture.processor, midi);
    // processBlock alone notifies nobody.
    EXPECT_TRUE(listener.values.empty());

    fixture.processor.modelNotifier.deliverPendingNews();
    // The single reported value is normalised, so 127 reports 1.0 while the raw value reads 100.
    EXPECT_EQ(listener.values, std::vector<float>{ 1.0f });
    EXPECT_EQ(listener.gestures, (std::vector<bool>{ true, false }));
    EXPECT_EQ(fixture.processor.apvts.getRawParameterValue("envDecay")->load(), 100.0f);

    fixture.processor.modelNotifier.deliverPendingNews();
    // A second delivery with no move in between reports nothing.
    EXPECT_EQ(listener.values.size(), 1u) << "nothing moved since";
    parameter.removeListener(&listener);
}

TEST(MidiLearnState, MappingsFollowTheParametersAndComeBackWithTheState)
{
    PreparedProcessor original;
    original.midiLearn.bind(Param::filterFreq, 20);
    // Controller 0 is learnable, so it must survive the round trip too.
    original.midiLearn.bind(Param::polyMode, 0);
    const auto state = savedState(original.processor);

    const auto document = juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    ASSERT_NE(document, nullptr);
    // The state holds two children: the parameters, then the MIDIMAP element with one MAP per
    // binding.
    ASSERT_EQ(document->getNumChildElements(), 2);
    EXPECT_EQ(document->getChildElement(0)->getTagName(), "Parameters");
    EXPECT_EQ(document->getChildElement(1)->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()),
              R"(<MIDIMAP><MAP id="filterFreq" cc="20"/><MAP id="polyMode" cc="0"/></MIDIMAP>)");

    PreparedProcessor reopened;
    // This binding must be replaced by the restored ones, not merged with them.
    reopened.midiLearn.bind(Param::noise, 90);
    restore(reopened.processor, state);
    EXPECT_EQ(reopened.midiLearn.getBindings(), original.midiLearn.getBindings());
}

// A host may restore a state on its own thread and delete the instance right after, so
// the listeners hear of it on the message thread's next dispatch, and only of a change.
TEST(MidiLearnState, AStateRestoredOnAnotherThreadIsToldOnTheMessageThread)
{
    PreparedProcessor original, reopened;
    original.midiLearn.bind(Param::filterFreq, 20);
    const auto state = savedState(original.processor);
    LearnListener listener;
    reopened.midiLearn.addListener(&listener);

    const auto restoreElsewhere = [&]
    {
        // The restore runs on a separate thread that is joined before any check, so listener
        // counts are read only after it has finished.
        std::thread host([&] { restore(reopened.processor, state); });
        host.join();
    };
    restoreElsewhere();
    EXPECT_EQ(reopened.midiLearn.getBindings(), original.midiLearn.getBindings());
    // Restoring on another thread tells no listener until the message thread delivers.
    EXPECT_EQ(listener.changes, 0);
    reopened.processor.modelNotifier.deliverPendingNews();
    EXPECT_EQ(listener.changes, 1);

    restoreElsewhere();
    reopened.processor.modelNotifier.deliverPendingNews();
    EXPECT_EQ(listener.changes, 1) << "the same mappings again are no change";
    reopened.midiLearn.removeListener(&listener);
}

TEST(MidiLearnState, WithoutMappingsTheStateIsByteForByteAsBeforeAndClearsMappings)
{
    PreparedProcessor fresh, forgotten;
    forgotten.midiLearn.bind(Param::noise, 20);
    // Once every binding is forgotten, the state must match a fresh processor's state exactly.
    forgotten.midiLearn.forgetAll();
    const auto state = savedState(fresh.processor);
    EXPECT_EQ(savedState(forgotten.processor), state);
    EXPECT_FALSE(state.toString().contains("MIDIMAP"));

    forgotten.midiLearn.bind(Param::noise, 20);
    // Restoring a state without mappings clears bindings made before it.
    restore(forgotten.processor, state);
    EXPECT_TRUE(forgotten.midiLearn.getBindings().empty());
}

TEST(MidiLearnState, AnUnusableMappingsPartRestoresTheParametersAndNoMappings)
{
    // Each entry spoils the whole mappings part in one way: a cc that is not a plain integer, is
    // missing or empty, names a fixed controller, is out of range, or would read as 20 only if cut
    // to 32 bits (4294967316 = 2^32 + 20). Other entries use an id that differs only in case or is
    // unknown, bind a parameter twice, or add a foreign element.
    const char* unusable[] = {
        R"(<MAP id="noise" cc="abc"/>)",
        R"(<MAP id="noise" cc="20.5"/>)",
        R"(<MAP id="noise" cc=""/>)",
        R"(<MAP id="noise"/>)",
        R"(<MAP id="noise" cc="7"/>)",
        R"(<MAP id="noise" cc="120"/>)",
        R"(<MAP id="noise" cc="-1"/>)",
        R"(<MAP id="noise" cc="4294967316"/>)",
        R"(<MAP id="Noise" cc="20"/>)",
        R"(<MAP id="nope" cc="20"/>)",
        R"(<MAP id="noise" cc="20"/><MAP id="noise" cc="21"/>)",
        R"(<MAP id="noise" cc="20"/><OTHER/>)",
    };

    for (const auto* part : unusable)
    {
        SCOPED_TRACE(part);
        PreparedProcessor target;
        target.midiLearn.bind(Param::noise, 30);
        restore(target.processor, stateWithMappings(part));
        // The parameters part still restores, with filterFreq at 25, even though the mappings are
        // dropped.
        EXPECT_FLOAT_EQ(playedValue(target.processor, Param::filterFreq), 25.0f);
        // Any spoiled entry drops every mapping, including the noise-to-30 binding made before the
        // restore.
        EXPECT_TRUE(target.midiLearn.getBindings().empty());
    }
}

// Earlier versions let the controllers of RPNs and NRPNs be learned: such a mapping is
// dropped, the others come back, and the controller then moves no parameter.
TEST(MidiLearnState, AMappingSavedOnAnRpnOrNrpnControllerIsDroppedAndTheOthersComeBack)
{
    // These are the controllers that choose and set RPNs and NRPNs, all in fixedOnes.
    for (int controller : { 6, 38, 98, 99, 100, 101 })
    {
        SCOPED_TRACE(controller);
        PreparedProcessor target;
        restore(target.processor, stateWithMappings(R"(<MAP id="noise" cc=")" + juce::String(controller) +
                                                    R"("/><MAP id="driveAmount" cc="20"/>)"));
        EXPECT_EQ(target.midiLearn.getBindings(), (std::vector<ControllerMap::Binding>{ { Param::driveAmount, 20 } }));
        EXPECT_FLOAT_EQ(playedValue(target.processor, Param::filterFreq), 25.0f);

        // The dropped controller must leave noise at 0 even at its top value.
        sendController(target.processor, controller, 127);
        EXPECT_EQ(playedValue(target.processor, Param::noise), 0.0f);
    }
}

TEST(MidiLearnState, LoadingAPresetKeepsTheMappings)
{
    PreparedProcessor fixture;
    fixture.midiLearn.bind(Param::filterFreq, 20);
    // Loading a preset and then stepping to the next one must both leave bindings alone.
    fixture.processor.presetManager->loadPreset(fixture.processor.factoryPresets[1].name, 1);
    fixture.processor.presetManager->loadNextPreset();
    EXPECT_EQ(fixture.midiLearn.getBindings(), (std::vector<ControllerMap::Binding>{ { Param::filterFreq, 20 } }));
}
