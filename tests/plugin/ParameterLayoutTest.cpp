/*
 * Pins the parameter layout the host sees from NuboAudioProcessor: order, IDs, names, units,
 * ranges, defaults and default texts. It also fixes the index order of allParameterIDs, the value
 * texts of parameters with their own formats, and the skew of the two centred controls. The
 * expectedParameters table is walked in step with getParameters, so any reordering, addition or
 * removal makes the first test fail.
 */
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// One host parameter. start, end and interval describe its normalisable range; defaultValue is in
// plain units; defaultText is what a fresh processor reports as the current text.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    float start, end, interval;
    float defaultValue;
    const char* label;
    const char* defaultText;
};

// Host order, as a host lists the plug-in's own parameters.
const ExpectedParameter expectedParameters[] = {
    { "polyMode", "Polyphony", 0, 1, 1, 1, "", "Poly" },
    { "oscTune", "Osc Tune", -24, 24, 1, -12, "semi", "-12" },
    { "oscFine", "Osc Fine", -50, 50, 0.1f, 0, "cent", "0.0" },
    { "oscMix", "Osc Mix", 0, 100, 0, 0, "%", " 100: 0" },
    { "glideMode", "Glide Mode", 0, 2, 1, 0, "", "Off" },
    { "glideRate", "Glide Rate", 0, 100, 1, 35, "%", "35" },
    { "glideBend", "Glide Bend", -36, 36, 0.01f, 0, "semi", "0.00" },
    { "filterFreq", "Filter Freq", 0, 100, 0.1f, 100, "%", "100.0" },
    { "filterReso", "Filter Reso", 0, 100, 1, 15, "%", "15" },
    { "filterEnv", "Filter Env", -100, 100, 0.1f, 50, "%", "50.0" },
    { "filterLFO", "Filter LFO", 0, 100, 1, 0, "%", "0" },
    { "filterVelocity", "Velocity", -100, 100, 1, 0, "%", "0" },
    { "filterAttack", "Filter Attack", 0, 100, 1, 0, "%", "0" },
    { "filterDecay", "Filter Decay", 0, 100, 1, 30, "%", "30" },
    { "filterSustain", "Filter Sustain", 0, 100, 1, 0, "%", "0" },
    { "filterRelease", "Filter Release", 0, 100, 1, 25, "%", "25" },
    { "envAttack", "Env Attack", 0, 100, 1, 0, "%", "0" },
    { "envDecay", "Env Decay", 0, 100, 1, 50, "%", "50" },
    { "envSustain", "Env Sustain", 0, 100, 1, 100, "%", "100" },
    { "envRelease", "Env Release", 0, 100, 1, 30, "%", "30" },
    { "lfoRate", "LFO Rate", 0, 1, 0, 0.81f, "Hz", "5.312" },
    { "lfoWaveform", "LFO Waveforms", 0, 3, 1, 0, "", "Sine" },
    { "vibrato", "Vibrato", -100, 100, 0.1f, 0, "%", "0.0" },
    { "noise", "Noise", 0, 100, 1, 0, "%", "0" },
    { "octave", "Octave", -2, 2, 1, 0, "", "0" },
    { "tuning", "Tuning", -100, 100, 0.1f, 0, "cent", "0.0" },
    { "outputLevel", "Output Level", -24, 6, 0.1f, 0, "dB", "0.0" },
    { "driveAmount", "Drive", 0, 100, 0.1f, 0, "%", "0.0" },
    { "filterType", "Filter Type", 0, 2, 1, 0, "", "LP" },
};

// Holds one fresh processor; its helpers look parameters up by ID in apvts.
class ParameterLayoutTest : public testing::Test
{
protected:
    juce::RangedAudioParameter& parameter(const char* id)
    {
        auto* p = processor.apvts.getParameter(id);
        // A missing ID is reported with the ID in the message.
        EXPECT_NE(p, nullptr) << id;
        return *p;
    }

    juce::String textAt(const char* id, float value, int maximumLength = 1024)
    {
        auto& p = parameter(id);
        // getText takes a normalised value, so the plain value is first mapped through the
        // parameter's own range; maximumLength is passed on so that length limits can be tested.
        return p.getText(p.convertTo0to1(value), maximumLength);
    }

    NuboAudioProcessor processor;
};
} // namespace

TEST_F(ParameterLayoutTest, HostSeesTwentyNineParametersInOrderWithRangesDefaultsAndTexts)
{
    const auto& parameters = processor.getParameters();
    // The count must match the table before any indexing, so that the loop below never reads past
    // the table.
    ASSERT_EQ(parameters.size(), static_cast<int>(std::size(expectedParameters)));

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        // Every host parameter must be a ranged one; the cast gives null for any other kind.
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(parameters[i]);
        ASSERT_NE(p, nullptr);
        SCOPED_TRACE(expected.id);

        EXPECT_EQ(p->getParameterID(), expected.id);
        EXPECT_EQ(p->getVersionHint(), 1);
        EXPECT_EQ(p->getName(100), expected.name);
        EXPECT_EQ(p->getLabel(), expected.label);
        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ(range.start, expected.start);
        EXPECT_FLOAT_EQ(range.end, expected.end);
        EXPECT_FLOAT_EQ(range.interval, expected.interval);
        // The stored normalised default is mapped back to plain units before it is compared.
        EXPECT_FLOAT_EQ(p->convertFrom0to1(p->getDefaultValue()), expected.defaultValue);
        // Straight after construction the current value is the default, so this checks the
        // default's text.
        EXPECT_EQ(p->getCurrentValueAsText(), expected.defaultText);
        EXPECT_TRUE(p->isAutomatable());
    }
}

TEST_F(ParameterLayoutTest, IdentifierTableFollowsIndexOrder)
{
    // allParameterIDs follows Param index order, not host order: it starts with oscMix, while the
    // host list starts with polyMode.
    ASSERT_EQ(allParameterIDs.size(), 29u);
    EXPECT_EQ(allParameterIDs.front().getParamID(), "oscMix");
    EXPECT_EQ(allParameterIDs[Param::glideBend].getParamID(), "glideBend");
    EXPECT_EQ(allParameterIDs[Param::lfoWaveform].getParamID(), "lfoWaveform");
    EXPECT_EQ(allParameterIDs[Param::polyMode].getParamID(), "polyMode");
    EXPECT_EQ(allParameterIDs.back().getParamID(), "filterType");
}

TEST_F(ParameterLayoutTest, OwnValueTextsMatchTheirFormatsAndIgnoreTheLengthLimit)
{
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    // Each value is rendered with the default limit and with a limit of 2, and both must give the
    // whole text. The table shows the formats. oscMix prints as a two-sided ratio. filterVelocity
    // reads OFF below -90. A negative vibrato reads PWM with its magnitude. glideBend rounds
    // -0.001 to 0.00 with no minus sign. lfoRate maps its 0 to 1 range onto Hz values from 0.018
    // to 20.086.
    const Case cases[] = {
        { "oscMix", 0.0f, " 100: 0" },     { "oscMix", 50.0f, "  75:25" },   { "oscMix", 100.0f, "  50:50" },
        { "oscMix", 25.0f, "  88:12" },    { "glideBend", 12.35f, "12.35" }, { "glideBend", -0.001f, "0.00" },
        { "glideBend", -36.0f, "-36.00" }, { "filterVelocity", -91, "OFF" }, { "filterVelocity", -100, "OFF" },
        { "filterVelocity", -90, "-90" },  { "filterVelocity", 100, "100" }, { "lfoRate", 0.81f, "5.312" },
        { "lfoRate", 0.5f, "0.607" },      { "lfoRate", 1.0f, "20.086" },    { "lfoRate", 0.0f, "0.018" },
        { "vibrato", -27.5f, "PWM 27.5" }, { "vibrato", 10.4f, "10.4" },     { "vibrato", 0.0f, "0.0" },
        { "vibrato", -0.1f, "PWM 0.1" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ(textAt(c.id, c.value), c.text) << c.id << " at " << c.value;
        EXPECT_EQ(textAt(c.id, c.value, 2), c.text) << c.id << " at " << c.value << " with a length limit";
    }
}

TEST_F(ParameterLayoutTest, SymmetricSkewCentresTheControlAndRefinesItsMiddle)
{
    for (const char* id : { "oscFine", "glideBend" })
    {
        auto& p = parameter(id);
        SCOPED_TRACE(id);
        // With a symmetric skew, the middle of the normalised range is the plain value 0.
        EXPECT_NEAR(p.convertFrom0to1(0.5f), 0.0f, 1e-6f);
        const float stepNearMiddle = p.convertFrom0to1(0.6f) - p.convertFrom0to1(0.5f);
        const float stepNearEnd = p.convertFrom0to1(1.0f) - p.convertFrom0to1(0.9f);
        // A tenth of travel next to the middle must move the value less than a quarter as far as
        // the last tenth does, which gives finer control around zero.
        EXPECT_LT(stepNearMiddle * 4.0f, stepNearEnd);
    }
}
