#include "tools/ParameterOverrides.h"

#include "parameters/NumberText.h"
#include "presets/PresetProperties.h"
#include "tools/ToolError.h"

namespace
{
[[noreturn]] void failUsage(const juce::String& message)
{
    throw ToolError(ExitCode::usage, message);
}

juce::RangedAudioParameter& findParameter(NuboAudioProcessor& processor, const juce::String& id)
{
    if (auto* parameter = processor.apvts.getParameter(id))
        return *parameter;

    for (auto* candidate : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(candidate);
            ranged != nullptr && ranged->getParameterID().equalsIgnoreCase(id))
            failUsage("unknown parameter '" + id + "'; did you mean '" + ranged->getParameterID() + "'?");
    failUsage("unknown parameter '" + id + "' (see --list-parameters)");
}

float choiceIndex(const juce::AudioParameterChoice& parameter, const juce::String& text)
{
    const int named = parameter.choices.indexOf(text.trim(), true);
    if (named >= 0)
        return static_cast<float>(named);

    const auto index = parseInteger(text);
    if (!index)
        failUsage(parameter.getParameterID() + ": '" + text + "' is not one of " + describeRange(parameter));
    if (*index < 0 || *index >= parameter.choices.size())
        failUsage(parameter.getParameterID() + ": " + text + " is out of range (" + describeRange(parameter) + ")");
    return static_cast<float>(*index);
}

float numberInRange(const juce::RangedAudioParameter& parameter, const juce::String& text)
{
    const auto value = parseNumber(text);
    if (!value)
        failUsage(parameter.getParameterID() + ": '" + text + "' is not a number");

    const auto& range = parameter.getNormalisableRange();
    if (*value < range.start || *value > range.end)
        failUsage(parameter.getParameterID() + ": " + text + " is out of range (" + describeRange(parameter) + ")");
    return static_cast<float>(*value);
}
} // namespace

float parseParameterValue(const juce::RangedAudioParameter& parameter, const juce::String& text)
{
    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*>(&parameter))
        return choiceIndex(*choice, text);
    return numberInRange(parameter, text);
}

juce::String describeRange(const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    const auto span = formatNumber(range.start) + " to " + formatNumber(range.end);
    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*>(&parameter))
        return choice->choices.joinIntoString(", ") + " or " + span;
    return span;
}

void applyParameterOverrides(NuboAudioProcessor& processor, const juce::StringArray& overrides)
{
    bool changed = false;
    for (const auto& assignment : overrides)
    {
        auto& parameter = findParameter(processor, assignment.upToFirstOccurrenceOf("=", false, false).trim());
        const float value = parseParameterValue(parameter, assignment.fromFirstOccurrenceOf("=", false, false));

        const float before = parameter.getValue();
        parameter.setValueNotifyingHost(parameter.convertTo0to1(value));
        changed = changed || parameter.getValue() != before;
    }

    if (changed)
        processor.apvts.state.setProperty(PresetProperty::presetParamsDidChange, 1, nullptr);
}
