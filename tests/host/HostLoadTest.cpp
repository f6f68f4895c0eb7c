/*
 * Checks what JUCE's VST3 and LV2 hosts see of the plug-in once loaded. The description is checked
 * for both formats, and for VST3 the parameter list is checked in host order with default texts,
 * along with a switch to mono output. For LV2 the bundle's declared writable parameters are
 * checked against the parameter table's host positions, along with each parameter's default as the
 * host shows it. A further LV2 test sets every choice option through the host and reads back, from
 * the plug-in's held state, the index the host's value selected. The ownParameters table is the
 * one expected order that every test compares against.
 */
#include "parameters/ParameterTable.h"
#include "tests/host/ConformanceSupport.h"
#include "tests/host/HostedPlugin.h"

#include <gtest/gtest.h>

namespace
{
// One expected parameter as the host shows it: its name and the text of its default value.
struct ExpectedParameter
{
    const char* name;
    const char* defaultText;
};

// The plug-in's own parameters, first in host order; the wrapper may add its own after them.
const ExpectedParameter ownParameters[] = {
    { "Polyphony", "Poly" },  { "Osc Tune", "-12" },       { "Osc Fine", "0.0" },     { "Osc Mix", " 100: 0" },
    { "Glide Mode", "Off" },  { "Glide Rate", "35" },      { "Glide Bend", "0.00" },  { "Filter Freq", "100.0" },
    { "Filter Reso", "15" },  { "Filter Env", "50.0" },    { "Filter LFO", "0" },     { "Velocity", "0" },
    { "Filter Attack", "0" }, { "Filter Decay", "30" },    { "Filter Sustain", "0" }, { "Filter Release", "25" },
    { "Env Attack", "0" },    { "Env Decay", "50" },       { "Env Sustain", "100" },  { "Env Release", "30" },
    { "LFO Rate", "5.312" },  { "LFO Waveforms", "Sine" }, { "Vibrato", "0.0" },      { "Noise", "0" },
    { "Octave", "0" },        { "Tuning", "0.0" },         { "Output Level", "0.0" }, { "Drive", "0.0" },
    { "Filter Type", "LP" },
};

// Linear search by name with names cut at 100 characters; returns the first match, or null when
// none matches.
juce::AudioProcessorParameter* findParameterNamed(juce::AudioPluginInstance& instance, const char* name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName(100) == name)
            return parameter;
    return nullptr;
}

class HostLoad : public testing::TestWithParam<HostedFormat>
{
};
} // namespace

TEST_P(HostLoad, FindsOneInstrumentNamedNuboByOstrel)
{
    HostedPlugin plugin(GetParam());
    const auto* description = plugin.getDescription();
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->name, "Nubo");
    EXPECT_EQ(description->manufacturerName, "Ostrel");
    EXPECT_TRUE(description->isInstrument);
    EXPECT_EQ(description->pluginFormatName, formatName(GetParam()));
    EXPECT_EQ(description->numInputChannels, 0);
    EXPECT_EQ(description->numOutputChannels, 2);
    // The version string is checked only for VST3.
    if (GetParam() == HostedFormat::vst3)
    {
        EXPECT_EQ(description->version, "1.0.0");
    }
}

TEST(HostLoadVst3, ShowsItsParametersFirstInHostOrderWithTheirDefaultTexts)
{
    HostedPlugin plugin(HostedFormat::vst3);
    juce::String error;
    auto instance = plugin.createInstance(48000.0, 512, error);
    ASSERT_NE(instance, nullptr) << error;

    const auto& parameters = instance->getParameters();
    // Strictly greater, as the wrapper's MIDI-controller parameters follow the plug-in's own.
    ASSERT_GT(parameters.size(), static_cast<int>(std::size(ownParameters))) << "MIDI controllers come on top";
    for (size_t i = 0; i < std::size(ownParameters); ++i)
    {
        const auto* parameter = parameters[static_cast<int>(i)];
        EXPECT_EQ(parameter->getName(100), ownParameters[i].name) << "position " << i;
        EXPECT_EQ(parameter->getCurrentValueAsText(), ownParameters[i].defaultText) << ownParameters[i].name;
    }
}

TEST(HostLoadVst3, AcceptsAMonoOutput)
{
    HostedPlugin plugin(HostedFormat::vst3);
    juce::String error;
    auto instance = plugin.createInstance(48000.0, 512, error);
    ASSERT_NE(instance, nullptr) << error;

    // Only the first output bus changes to mono, and the host must report one output channel
    // afterwards.
    auto mono = instance->getBusesLayout();
    mono.getChannelSet(false, 0) = juce::AudioChannelSet::mono();
    EXPECT_TRUE(instance->setBusesLayout(mono));
    EXPECT_EQ(instance->getTotalNumOutputChannels(), 1);
}

// LV2 has no value texts and JUCE's LV2 host lists parameters by name: the bundle
// declares them in host order, and the host finds all 29 at their defaults.
TEST(HostLoadLv2, DeclaresItsParametersInHostOrderAtTheirDefaults)
{
    const auto description = juce::File(NUBO_LV2_BUNDLE).getChildFile("dsp.ttl").loadFileAsString();
    // Takes the text after the first patch:writable up to the next semicolon, strips whitespace
    // and splits on commas, so "plug:a ,\n plug:b ;" gives plug:a and plug:b.
    const auto writable =
        description.fromFirstOccurrenceOf("patch:writable", false, false).upToFirstOccurrenceOf(";", false, false);
    juce::StringArray declared;
    declared.addTokens(writable.removeCharacters(" \t\r\n"), ",", "");
    ASSERT_EQ(declared.size(), static_cast<int>(std::size(ownParameters)));

    HostedPlugin plugin(HostedFormat::lv2);
    juce::String error;
    auto instance = plugin.createInstance(48000.0, 512, error);
    ASSERT_NE(instance, nullptr) << error;

    for (const auto& spec : Param::table)
    {
        SCOPED_TRACE(spec.id);
        // hostPosition counts from 1, and both the declared list and ownParameters count from 0.
        const auto position = spec.hostPosition - 1;
        EXPECT_EQ(declared[position], juce::String("plug:") + spec.id);
        EXPECT_STREQ(ownParameters[position].name, spec.name);

        const auto* hosted = findParameterNamed(*instance, spec.name);
        ASSERT_NE(hosted, nullptr);
        // A choice's default is an index into its "|" separated options, so options Off|On with
        // default 1 expect "On"; other kinds expect the number's plain text.
        const auto defaultText =
            spec.kind == Param::Kind::Choice
                ? juce::StringArray::fromTokens(spec.choices, "|", "")[static_cast<int>(spec.defaultValue)]
                : juce::String(spec.defaultValue);
        EXPECT_EQ(hosted->getCurrentValueAsText(), defaultText);
    }
}

// A host that offers a choice's scale points (as a menu) sends the value of the point
// picked, in a patch message. The host lists each choice's options in order, and the
// value of each selects, in the plug-in, the option that the point's label names.
TEST(HostLoadLv2, EveryChoiceScalePointSelectsTheOptionItsLabelNames)
{
    HostedPlugin plugin(HostedFormat::lv2);
    juce::String error;
    auto instance = plugin.createInstance(48000.0, 512, error);
    ASSERT_NE(instance, nullptr) << error;
    HostedSession session(*instance, 48000.0, 512);

    for (const auto& spec : Param::table)
    {
        if (spec.kind != Param::Kind::Choice)
            continue;
        SCOPED_TRACE(spec.id);
        auto* hosted = findParameterNamed(*instance, spec.name);
        ASSERT_NE(hosted, nullptr);
        const auto options = juce::StringArray::fromTokens(spec.choices, "|", "");
        EXPECT_EQ(hosted->getAllValueStrings().joinIntoString("|").toStdString(), spec.choices);

        // Counts down, so three options set indexes 2, 1, then 0.
        for (int option = options.size(); --option >= 0;)
        {
            hosted->setValue(hosted->getValueForText(options[option]));
            // The value only reaches the plug-in in a render, so its held state is read
            // afterwards.
            ASSERT_TRUE(session.render(512));
            const auto held = heldParameters(HostedFormat::lv2, *instance);
            const auto* value = held != nullptr ? held->getChildByAttribute("id", spec.id) : nullptr;
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->getDoubleAttribute("value"), option) << options[option];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, HostLoad, testing::Values(HostedFormat::vst3, HostedFormat::lv2), formatTestName);
