/*
 * Converts note values between index, text and length. Parsing trims the text, takes one kind
 * suffix off its end, trims again and looks the rest up among the base texts; text() writes the
 * base text with a spaced suffix, which parse reads back.
 */
#include "playback/NoteValue.h"

#include "engine/LfoSync.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace
{
// Kept in Base order: a text's position here is its base's value, which parse and text() both rely
// on.
constexpr std::array<std::string_view, NoteValue::baseCount> baseTexts{ "4/1", "2/1", "1/1",  "1/2",
                                                                        "1/4", "1/8", "1/16", "1/32" };

std::string_view trimmed(std::string_view text)
{
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// The kind a text's last character names, taking that character off; plain leaves the text.
NoteValue::Kind takeKind(std::string_view& text)
{
    if (text.empty())
        return NoteValue::Kind::plain;
    const char last = text.back();
    if (last == '.' || last == 't' || last == 'T')
    {
        text.remove_suffix(1);
        return last == '.' ? NoteValue::Kind::dotted : NoteValue::Kind::triplet;
    }
    return NoteValue::Kind::plain;
}
} // namespace

NoteValue NoteValue::fromIndex(int index) noexcept
{
    const int clamped = std::clamp(index, 0, count - 1);
    // Three kinds to each base: index 14 is base 4 (quarter), kind 2 (triplet); -5 clamps to 0,
    // four wholes plain, and 30 to 23, thirty-second triplet.
    return { static_cast<Base>(clamped / kindCount), static_cast<Kind>(clamped % kindCount) };
}

std::optional<NoteValue> NoteValue::parse(std::string_view text)
{
    text = trimmed(text);
    const Kind valueKind = takeKind(text);
    // The second trim lets "1/8 T" parse: taking the suffix leaves "1/8 ".
    text = trimmed(text);
    const auto found = std::find(baseTexts.begin(), baseTexts.end(), text);
    if (found == baseTexts.end())
        return std::nullopt;
    return NoteValue(static_cast<Base>(found - baseTexts.begin()), valueKind);
}

double NoteValue::phaseAt(double songPosition) const noexcept
{
    return LfoSync::cyclePhase(songPosition, quarters());
}

std::string NoteValue::text() const
{
    std::string result(baseTexts[static_cast<std::size_t>(base())]);
    switch (kind())
    {
        case Kind::dotted: result += " ."; break;
        case Kind::triplet: result += " T"; break;
        case Kind::plain: break;
    }
    return result;
}
