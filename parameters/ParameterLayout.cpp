/*
 * Builds the host's parameters from Param::table. Each entry becomes a choice parameter, or a
 * float parameter with its range, label and optional value-to-text function. Parameters are added
 * in hostPosition order, while IDs stay indexed by table position.
 */
#include "parameters/ParameterLayout.h"

#include <algorithm>
#include <cstdio>

namespace
{
std::array<juce::ParameterID, Param::count> makeParameterIDs()
{
    std::array<juce::ParameterID, Param::count> ids;
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = juce::ParameterID{ Param::table[i].id, 1 };
    return ids;
}

using TextFunction = juce::String (*)(float, int);

TextFunction textFunctionFor(Param::ValueText text)
{
    switch (text)
    {
        case Param::ValueText::oscMix: return oscMixText;
        case Param::ValueText::glideBend: return glideBendText;
        case Param::ValueText::velocity: return velocityText;
        case Param::ValueText::lfoRate: return lfoRateText;
        case Param::ValueText::vibrato: return vibratoText;
        case Param::ValueText::standard: break;
    }
    // Standard text, and any unmatched value, yields null, so no text function is attached and the
    // parameter keeps its default text.
    return nullptr;
}

std::unique_ptr<juce::RangedAudioParameter> makeParameter(size_t index)
{
    const auto& spec = Param::table[index];
    const auto& id = allParameterIDs[index];

    if (spec.kind == Param::Kind::Choice)
        return std::make_unique<juce::AudioParameterChoice>(
            id, spec.name, juce::StringArray::fromTokens(spec.choices, "|", ""), static_cast<int>(spec.defaultValue));

    auto attributes = juce::AudioParameterFloatAttributes{}.withLabel(spec.label);
    if (auto textFunction = textFunctionFor(spec.valueText))
        attributes = attributes.withStringFromValueFunction(textFunction);

    const juce::NormalisableRange<float> range{ spec.start, spec.end, spec.interval, spec.skew, spec.symmetricSkew };
    return std::make_unique<juce::AudioParameterFloat>(id, spec.name, range, spec.defaultValue, attributes);
}
} // namespace

// Indexed by table position, not host order; makeParameter looks IDs up here by the same index.
const std::array<juce::ParameterID, Param::count> allParameterIDs = makeParameterIDs();

juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout()
{
    std::array<size_t, Param::count> hostOrder{};
    for (size_t i = 0; i < hostOrder.size(); ++i)
        hostOrder[i] = i;
    // Only the index list is reordered; Param::table and allParameterIDs keep their order.
    std::sort(hostOrder.begin(), hostOrder.end(),
              [](size_t a, size_t b) { return Param::table[a].hostPosition < Param::table[b].hostPosition; });

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (auto index : hostOrder)
        layout.add(makeParameter(index));
    return layout;
}

juce::String oscMixText(float value, int)
{
    // osc2 takes half the value. For value 40 the share is 20, and the text reads "  80:20",
    // padded to widths 4 and 2.
    const float secondShare = value * 0.5f;
    char text[16] = {};
    std::snprintf(text, sizeof(text), "%4.0f:%2.0f", 100.0 - secondShare, static_cast<double>(secondShare));
    return juce::String(text);
}

juce::String glideBendText(float value, int)
{
    auto text = juce::String::formatted("%.2f", static_cast<double>(value));
    // Small negatives such as -0.004 round to "-0.00" and are shown as "0.00".
    return text == "-0.00" ? juce::String("0.00") : text;
}

juce::String velocityText(float value, int)
{
    // Values below -90 read OFF.
    return value < -90.0f ? juce::String("OFF") : juce::String(static_cast<double>(value), 0);
}

juce::String lfoRateText(float value, int)
{
    // The value is mapped exponentially to Hz. Value 0 gives e^-4 ≈ 0.018 Hz and value 1 gives e^3
    // ≈ 20.086 Hz, shown to three decimals.
    const float rateHz = std::exp(value * 7.0f + (-4.0f));
    return juce::String(static_cast<double>(rateHz), 3);
}

juce::String vibratoText(float value, int)
{
    // A negative value reads as PWM with its magnitude, so -2.5 gives "PWM 2.5".
    if (value < 0.0f)
        return "PWM " + juce::String(static_cast<double>(-value), 1);
    return juce::String(static_cast<double>(value), 1);
}
