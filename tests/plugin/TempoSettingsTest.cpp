// The tempo choices as a part of the saved state: written only while some choice differs
// from its default, read value by value, kept across preset loads.

#include "tests/plugin/PresetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
TempoChoices everythingSet()
{
    TempoChoices choices;
    choices.lfoSync = NoteValue(NoteValue::Base::eighth, NoteValue::Kind::triplet);
    choices.arpeggiator.on = true;
    choices.arpeggiator.mode = ArpPattern::Mode::downUp;
    choices.arpeggiator.rate = NoteValue(NoteValue::Base::quarter, NoteValue::Kind::dotted);
    choices.arpeggiator.octaves = 3;
    choices.arpeggiator.gate = 72.5f;
    choices.arpeggiator.latch = true;
    choices.ownTempo = 137.25;
    return choices;
}
} // namespace

TEST(TempoSettings, ChoicesTravelWithTheStateAndDefaultsAddNothing)
{
    NuboAudioProcessor processor;
    const auto fresh = savedState(processor);

    processor.tempoSettings.set(everythingSet());
    const auto state = savedState(processor);
    EXPECT_TRUE(stateText(state).contains(
        "<TEMPO lfoSync=\"1/8 T\" arpeggiator=\"1\" arpMode=\"downup\" arpRate=\"1/4 .\" arpOctaves=\"3\" "
        "arpGate=\"72.5\" arpLatch=\"1\" ownTempo=\"137.25\"/>"))
        << stateText(state);

    NuboAudioProcessor restored;
    restore(restored, state);
    EXPECT_EQ(restored.tempoSettings.get(), everythingSet());
    EXPECT_EQ(savedState(restored), state);

    restored.tempoSettings.set(TempoChoices{});
    EXPECT_EQ(savedState(restored), fresh);
    restore(restored, state);
    restore(restored, fresh);
    EXPECT_EQ(restored.tempoSettings.get(), TempoChoices{}) << "a state without the part turns everything off";
}

// Each value stands alone: one that can't be used is its default, the others are kept.
TEST(TempoSettings, AValueThatCannotBeUsedIsItsDefault)
{
    const struct
    {
        const char* attribute;
        const char* text;
    } cases[] = {
        { "lfoSync", "1/64" }, { "lfoSync", "off" },   { "arpeggiator", "yes" }, { "arpMode", "sideways" },
        { "arpRate", "1/2" },  { "arpRate", "4/1" },   { "arpOctaves", "5" },    { "arpOctaves", "1.5" },
        { "arpOctaves", "0" }, { "arpGate", "4.9" },   { "arpGate", "nan" },     { "arpGate", "1e3" },
        { "arpLatch", "2" },   { "ownTempo", "19.9" }, { "ownTempo", "1000" },   { "ownTempo", "-120" },
        { "ownTempo", "inf" }, { "ownTempo", "" },
    };
    const TempoChoices defaults;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.attribute) + "=" + c.text);
        TempoSettings settings;
        settings.set(everythingSet());
        auto element = settings.createStateXml();
        element->setAttribute(c.attribute, c.text);
        const auto read = TempoSettings::readXml(*element);

        auto expected = everythingSet();
        const juce::String attribute(c.attribute);
        if (attribute == "lfoSync")
            expected.lfoSync = defaults.lfoSync;
        else if (attribute == "arpeggiator")
            expected.arpeggiator.on = defaults.arpeggiator.on;
        else if (attribute == "arpMode")
            expected.arpeggiator.mode = defaults.arpeggiator.mode;
        else if (attribute == "arpRate")
            expected.arpeggiator.rate = defaults.arpeggiator.rate;
        else if (attribute == "arpOctaves")
            expected.arpeggiator.octaves = defaults.arpeggiator.octaves;
        else if (attribute == "arpGate")
            expected.arpeggiator.gate = defaults.arpeggiator.gate;
        else if (attribute == "arpLatch")
            expected.arpeggiator.latch = defaults.arpeggiator.latch;
        else
            expected.ownTempo = defaults.ownTempo;
        EXPECT_EQ(read, expected);
    }
}

TEST(TempoSettings, PresetLoadsKeepTheChoices)
{
    NuboAudioProcessor processor;
    processor.tempoSettings.set(everythingSet());
    processor.presetManager->loadPreset(processor.factoryPresets[3].name, 3);
    EXPECT_EQ(processor.tempoSettings.get(), everythingSet());
}
