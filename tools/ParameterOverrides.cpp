/*
 * Turns command-line "id=value" texts into parameter changes. applyParameterOverrides splits each
 * text at its first "=", then findParameter resolves the identifier and parseParameterValue reads
 * the value through TypedValue. Any failure becomes a usage ToolError. Each value is set through
 * the host-notifying path, and the preset-modified property is set on the parameter tree only when
 * at least one value actually changed.
 */
#include "tools/ParameterOverrides.h"

#include "presets/PresetProperties.h"
#include "tools/ToolError.h"

namespace
{
[[noreturn]] void failUsage(const juce::String& message)
{
    throw ToolError(ExitCode::usage, message);
}
} // namespace

// The exact lookup comes first. The loop runs only to build a better message when an identifier
// differs just in case: for example, "CUTOFF" would suggest "cutoff".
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

float parseParameterValue(const juce::RangedAudioParameter& parameter, const juce::String& text)
{
    const auto typed = TypedValue::read(parameter, text);
    const bool isChoice = dynamic_cast<const juce::AudioParameterChoice*>(&parameter) != nullptr;
    // failUsage never returns, so neither failing case falls through to the return. For a choice
    // parameter, the message lists the accepted choices through describeRange.
    switch (typed.problem)
    {
        case TypedValue::Problem::none: break;
        case TypedValue::Problem::notAValue:
            failUsage(parameter.getParameterID() + ": '" + text + "' is not " +
                      (isChoice ? "one of " + describeRange(parameter) : juce::String("a number")));
        case TypedValue::Problem::outOfRange:
            failUsage(parameter.getParameterID() + ": " + text + " is out of range (" + describeRange(parameter) + ")");
    }
    return typed.value;
}

void applyParameterOverrides(NuboAudioProcessor& processor, const juce::StringArray& overrides)
{
    bool changed = false;
    for (const auto& assignment : overrides)
    {
        // If a text has no "=", its whole text becomes the identifier and the value text is empty,
        // which then fails as not a value.
        auto& parameter = findParameter(processor, assignment.upToFirstOccurrenceOf("=", false, false).trim());
        const float value = parseParameterValue(parameter, assignment.fromFirstOccurrenceOf("=", false, false));

        // Normalised values are compared before and after, so setting a parameter to the value it
        // already has leaves `changed` false. Once any override has changed something, `changed`
        // stays true even if a later override restores the old value.
        const float before = parameter.getValue();
        parameter.setValueNotifyingHost(parameter.convertTo0to1(value));
        changed = changed || parameter.getValue() != before;
    }

    if (changed)
        processor.apvts.state.setProperty(PresetProperty::presetParamsDidChange, 1, nullptr);
}
