// The MPE settings as a part of the plug-in: set by MIDI or the editor, saved with the
// state only while they differ from the defaults, kept across preset loads.

#include "tests/plugin/PresetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// One block with the messages at its start; the settings reach the engine with it.
void play(NuboAudioProcessor& processor, const std::vector<juce::MidiMessage>& messages = {})
{
    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    for (const auto& message : messages)
        midi.addEvent(message, 0);
    processor.processBlock(buffer, midi);
}

NuboAudioProcessor& prepared(NuboAudioProcessor& processor)
{
    processor.prepareToPlay(48000.0, 64);
    return processor;
}

std::vector<juce::MidiMessage> rpn(int channel, int parameter, int msb)
{
    return { juce::MidiMessage::controllerEvent(channel, 101, parameter >> 7),
             juce::MidiMessage::controllerEvent(channel, 100, parameter & 0x7F),
             juce::MidiMessage::controllerEvent(channel, 6, msb) };
}

MpeSettings lowerZone()
{
    MpeSettings settings;
    settings.configure(MpeSettings::lowerMaster, MpeSettings::maxMembers);
    return settings;
}
} // namespace

// A configuration message and RPN 0 on the audio thread reach the saved state; a
// restored state plays by its settings.
TEST(Mpe, SettingsFromMidiTravelWithTheState)
{
    NuboAudioProcessor original;
    prepared(original);
    setParameter(original, Param::filterFreq, 42.0f);
    auto messages = rpn(1, 6, 15);
    const auto range = rpn(2, 0, 24);
    messages.insert(messages.end(), range.begin(), range.end());
    play(original, messages);
    const auto state = savedState(original);
    EXPECT_TRUE(stateText(state).contains("</Parameters><MPE lowerZone=\"15\" upperZone=\"0\" bendRangeCents=\"200\" "
                                          "lowerNoteBendRangeCents=\"2400\" upperNoteBendRangeCents=\"4800\"/>"))
        << stateText(state);

    NuboAudioProcessor restored;
    restore(restored, state);
    play(prepared(restored));
    EXPECT_EQ(restored.engine.expression.getSettings(), original.mpe.getSettings());
    EXPECT_FLOAT_EQ(parameterValue(restored, Param::filterFreq), 42.0f);
    EXPECT_EQ(savedState(restored), state);
}

// MPE off and both ranges at their defaults add nothing: the state stays byte for byte
// as without the feature, whatever was on before.
TEST(Mpe, DefaultsLeaveTheStateAsWithoutIt)
{
    NuboAudioProcessor processor;
    prepared(processor);
    const auto fresh = savedState(processor);

    play(processor, rpn(1, 0, 12));
    EXPECT_TRUE(stateText(savedState(processor)).contains("bendRangeCents=\"1200\"")) << "a bend range alone is saved";
    play(processor, rpn(1, 0, 2));
    processor.mpe.setSettings(lowerZone());
    play(processor);
    EXPECT_NE(savedState(processor), fresh);
    processor.mpe.setSettings(MpeSettings{});
    play(processor);
    EXPECT_EQ(savedState(processor), fresh);
}

TEST(Mpe, AStateWithoutAUsableMpePartRestoresItsParametersWithMpeOff)
{
    NuboAudioProcessor source;
    setParameter(source, Param::filterFreq, 42.0f);
    const auto state = savedState(source);
    const juce::String good = "lowerNoteBendRangeCents=\"4800\" upperNoteBendRangeCents=\"4800\"";

    const struct
    {
        const char* name;
        juce::String mpeXml;
    } cases[] = {
        { "no MPE part", "" },
        { "an empty part", "<MPE/>" },
        { "a value missing", "<MPE lowerZone=\"15\" upperZone=\"0\" " + good + "/>" },
        { "a value that is no number",
          "<MPE lowerZone=\"fifteen\" upperZone=\"0\" bendRangeCents=\"200\" " + good + "/>" },
        { "a negative value", "<MPE lowerZone=\"15\" upperZone=\"0\" bendRangeCents=\"-200\" " + good + "/>" },
        { "a zone over 15 channels", "<MPE lowerZone=\"16\" upperZone=\"0\" bendRangeCents=\"200\" " + good + "/>" },
        { "overlapping zones", "<MPE lowerZone=\"8\" upperZone=\"8\" bendRangeCents=\"200\" " + good + "/>" },
        { "a range over 96 semitones", "<MPE lowerZone=\"15\" upperZone=\"0\" bendRangeCents=\"9700\" " + good + "/>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NuboAudioProcessor processor;
        processor.mpe.setSettings(lowerZone());
        restore(processor, withStatePart(state, "MPE", c.mpeXml));
        play(prepared(processor));
        EXPECT_FLOAT_EQ(parameterValue(processor, Param::filterFreq), 42.0f);
        EXPECT_TRUE(processor.mpe.getSettings().isDefault());
        EXPECT_FALSE(processor.engine.expression.getSettings().isOn());
    }
}

// The settings belong to the instance and the player's controller: a preset load keeps
// them, while the channels' bends return to rest as the shared bend does.
TEST(Mpe, PresetsKeepTheSettingsAndResetTheChannels)
{
    NuboAudioProcessor processor;
    prepared(processor);
    play(processor, rpn(1, 6, 15));
    play(processor, { juce::MidiMessage::pitchWheel(2, 16383), juce::MidiMessage::pitchWheel(1, 16383) });

    processor.presetManager->loadPreset(processor.factoryPresets[3].name, 3);
    play(processor, { juce::MidiMessage::noteOn(2, 60, 1.0f) });
    EXPECT_TRUE(processor.mpe.getSettings().isOn());
    EXPECT_EQ(processor.engine.voices[0].channel, 1);
    EXPECT_EQ(processor.engine.voices[0].pitchBendFactor, 1.0f);
}
