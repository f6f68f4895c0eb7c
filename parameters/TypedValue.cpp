/*
 * Turns text typed for a parameter into a plain value, or into the reason it was refused, and
 * words the accepted range for messages. read sends choice parameters to choiceIndex, which tries
 * the choice names before an index. Every other parameter goes to numberInRange, which checks the
 * number against both ends of the range.
 */
#include "parameters/TypedValue.h"

#include "parameters/NumberText.h"

namespace
{
TypedValue choiceIndex(const juce::AudioParameterChoice& parameter, const juce::String& text)
{
    // Names are tried first, trimmed and ignoring case, so for Glide Mode " legato " gives 1.
    const int named = parameter.choices.indexOf(text.trim(), true);
    if (named >= 0)
        return { static_cast<float>(named) };

    const auto index = parseInteger(text);
    if (!index)
        return { 0.0f, TypedValue::Problem::notAValue };
    // The index must name an existing choice: for Glide Mode's three, "2" gives 2 and "3" is out
    // of range.
    if (*index < 0 || *index >= parameter.choices.size())
        return { 0.0f, TypedValue::Problem::outOfRange };
    return { static_cast<float>(*index) };
}

TypedValue numberInRange(const juce::RangedAudioParameter& parameter, const juce::String& text)
{
    const auto value = parseNumber(text);
    if (!value)
        return { 0.0f, TypedValue::Problem::notAValue };

    const auto& range = parameter.getNormalisableRange();
    // Both ends are accepted: for Output Level (-24 to 6), "6" passes and "6.1" is out of range.
    // The value is returned without snapping to the interval.
    if (*value < range.start || *value > range.end)
        return { 0.0f, TypedValue::Problem::outOfRange };
    return { static_cast<float>(*value) };
}
} // namespace

TypedValue TypedValue::read(const juce::RangedAudioParameter& parameter, const juce::String& text)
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
