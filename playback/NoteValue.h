#pragma once

#include <optional>
#include <string>
#include <string_view>

// A note value the tempo gives a length to: a base from four whole notes down to a
// thirty-second, plain, dotted (half again as long) or triplet (two thirds as long).
// Values are numbered base by base from the longest, plain, dotted then triplet, so an
// index is what a choice parameter or a saved state keeps.
class NoteValue
{
public:
    enum class Base
    {
        fourWholes,
        twoWholes,
        whole,
        half,
        quarter,
        eighth,
        sixteenth,
        thirtySecond
    };
    enum class Kind
    {
        plain,
        dotted,
        triplet
    };

    static constexpr int baseCount = 8;
    static constexpr int kindCount = 3;
    static constexpr int count = baseCount * kindCount;

    constexpr NoteValue(Base base, Kind kind = Kind::plain) noexcept
        : valueIndex(static_cast<int>(base) * kindCount + static_cast<int>(kind))
    {
    }

    // An index beyond the list is clamped to its nearest end.
    static NoteValue fromIndex(int index) noexcept;
    // "4/1" ... "1/32", with "." after it for dotted or "t" for triplet ("1/8t", "1/4."); the
    // displayed form ("1/8 T", "1/4 .") reads as well. Nothing for any other text.
    static std::optional<NoteValue> parse(std::string_view text);

    constexpr int index() const noexcept { return valueIndex; }
    Base base() const noexcept { return static_cast<Base>(valueIndex / kindCount); }
    Kind kind() const noexcept { return static_cast<Kind>(valueIndex % kindCount); }

    // The length in quarter notes: four whole notes are sixteen, each base down halves it.
    double quarters() const noexcept
    {
        const double plain = 16.0 / static_cast<double>(1 << static_cast<int>(base()));
        switch (kind())
        {
            case Kind::dotted: return plain * 1.5;
            case Kind::triplet: return plain * 2.0 / 3.0;
            case Kind::plain: break;
        }
        return plain;
    }
    // Where a song position (quarter notes, negative before the song's start) falls in a
    // cycle of this length counted from the start: 0 at every multiple, below 1.
    double phaseAt(double songPosition) const noexcept;
    // "1/4", "1/4 ." or "1/8 T".
    std::string text() const;

    bool operator==(NoteValue other) const noexcept { return valueIndex == other.valueIndex; }
    bool operator!=(NoteValue other) const noexcept { return valueIndex != other.valueIndex; }

private:
    int valueIndex;
};
