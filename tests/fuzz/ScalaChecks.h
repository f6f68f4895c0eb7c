#pragma once

#include "engine/KeyboardTuning.h"

#include <cmath>

// What reading any bytes as a Scala scale or keyboard map must come to: a refusal in
// one line, or values within their limits that give a playable tuning of finite
// pitches. The fuzzer and the corpus replay test share the check; it returns what went
// wrong, or an empty string.
namespace ScalaChecks
{
inline juce::String problemOfRefusal(const juce::String& problem)
{
    if (problem.isEmpty())
        return "a refusal says nothing";
    if (problem.containsAnyOf("\r\n"))
        return "a refusal takes more than one line: " + problem;
    return {};
}

inline juce::String problemOfTuning(const Scale& scale, const KeyboardMap& map)
{
    const auto tuning = KeyboardTuning::fromScala(scale, map);
    if (!tuning.value)
        return problemOfRefusal(tuning.problem);
    for (int key = 0; key < KeyboardTuning::numKeys; ++key)
        if (!std::isfinite(tuning.value->pitch(key)))
            return "key " + juce::String(key) + " has no finite pitch";
    return {};
}

inline juce::String problemOfScale(const juce::String& text)
{
    const auto scale = ScalaFile::parseScale(text);
    if (!scale.value)
        return problemOfRefusal(scale.problem);
    const auto& cents = scale.value->cents;
    if (cents.empty() || cents.size() > static_cast<size_t>(ScalaFile::maxNotes))
        return "a scale of " + juce::String(static_cast<int>(cents.size())) + " notes was accepted";
    for (const double pitch : cents)
        if (!std::isfinite(pitch))
            return "a pitch is not finite";
    return problemOfTuning(*scale.value, KeyboardMap::standard());
}

inline juce::String problemOfKeyboardMap(const juce::String& text)
{
    const auto map = ScalaFile::parseKeyboardMap(text);
    if (!map.value)
        return problemOfRefusal(map.problem);
    const auto& m = *map.value;
    const auto isKey = [](int note) { return note >= 0 && note < KeyboardTuning::numKeys; };
    if (!isKey(m.firstNote) || !isKey(m.lastNote) || m.firstNote > m.lastNote || !isKey(m.middleNote) ||
        !isKey(m.referenceNote) || m.size < 0 || m.size > ScalaFile::maxNotes ||
        m.mapping.size() > static_cast<size_t>(m.size) || !(m.referenceFrequency > 0.0) ||
        !std::isfinite(m.referenceFrequency))
        return "a keyboard map outside its limits was accepted";
    return problemOfTuning(Scale::equalTemperament(), m);
}

inline juce::String checkScalaFile(const void* data, size_t size)
{
    const auto text = ScalaFile::decode(data, size);
    if (!text.value)
        return problemOfRefusal(text.problem);
    if (const auto problem = problemOfScale(*text.value); problem.isNotEmpty())
        return problem;
    return problemOfKeyboardMap(*text.value);
}
} // namespace ScalaChecks
