/*
 * Checks NoteValue against a table of note lengths: each value's length in quarter notes, its
 * display text, and the parsing of both that text and a compact renderer form. It also checks that
 * an index converts back to the same value, that out-of-range indices are clamped, and that
 * unknown texts parse to nothing. The last test checks phaseAt, the position within the current
 * cycle of one note length, including behaviour near cycle edges and before the song's start.
 */
#include "playback/NoteValue.h"

#include <gtest/gtest.h>

namespace
{
using Base = NoteValue::Base;
using Kind = NoteValue::Kind;

// One expected note value: its length in quarter notes, its display text with a space before "."
// or "T", and the renderer's form without the space and with a lower-case "t". Both forms must
// parse back to the same value.
struct Row
{
    NoteValue value;
    double quarters;
    const char* text;
    const char* rendererForm;
};

// Worked lengths: a dotted four-whole is 16 × 1.5 = 24, a two-whole triplet is 8 × 2/3 = 16/3, and
// a dotted thirty-second is 0.125 × 1.5 = 0.1875 quarters.
const Row rows[] = {
    { { Base::fourWholes }, 16.0, "4/1", "4/1" },
    { { Base::fourWholes, Kind::dotted }, 24.0, "4/1 .", "4/1." },
    { { Base::twoWholes, Kind::triplet }, 16.0 / 3.0, "2/1 T", "2/1t" },
    { { Base::whole }, 4.0, "1/1", "1/1" },
    { { Base::half, Kind::triplet }, 4.0 / 3.0, "1/2 T", "1/2t" },
    { { Base::quarter }, 1.0, "1/4", "1/4" },
    { { Base::quarter, Kind::dotted }, 1.5, "1/4 .", "1/4." },
    { { Base::eighth, Kind::triplet }, 1.0 / 3.0, "1/8 T", "1/8t" },
    { { Base::sixteenth }, 0.25, "1/16", "1/16" },
    { { Base::thirtySecond, Kind::dotted }, 0.1875, "1/32 .", "1/32." },
    { { Base::thirtySecond, Kind::triplet }, 1.0 / 12.0, "1/32 T", "1/32t" },
};

TEST(NoteValue, LengthTextAndBothWrittenFormsAgree)
{
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.text);
        EXPECT_DOUBLE_EQ(row.value.quarters(), row.quarters);
        EXPECT_EQ(row.value.text(), row.text);
        EXPECT_EQ(NoteValue::parse(row.rendererForm), row.value);
        EXPECT_EQ(NoteValue::parse(row.text), row.value);
        // index() and fromIndex() must be inverses for every listed value.
        EXPECT_EQ(NoteValue::fromIndex(row.value.index()), row.value);
    }
}

TEST(NoteValue, TheListRunsFromTheLongestAndClampsIndices)
{
    // Indices below zero clamp to the first entry, and indices at or past count clamp to the last.
    EXPECT_EQ(NoteValue::fromIndex(-5), NoteValue(Base::fourWholes));
    EXPECT_EQ(NoteValue::fromIndex(0), NoteValue(Base::fourWholes));
    EXPECT_EQ(NoteValue::fromIndex(NoteValue::count - 1), NoteValue(Base::thirtySecond, Kind::triplet));
    EXPECT_EQ(NoteValue::fromIndex(NoteValue::count + 3), NoteValue(Base::thirtySecond, Kind::triplet));
    for (int i = 0; i < NoteValue::count; ++i)
        EXPECT_EQ(NoteValue::fromIndex(i).index(), i);
}

TEST(NoteValue, OtherTextsAreNoNoteValue)
{
    // Rejected texts include unsupported denominators, a space inside, a doubled dot, a dot after
    // "t" and a suffix alone.
    for (const char* text : { "", "1/3", "1/64", "8/1", "1/4x", "1/4..", "1/4t.", "t", ".", "quarter", "1 /4" })
        EXPECT_FALSE(NoteValue::parse(text).has_value()) << text;
}

TEST(NoteValue, PhaseCountsCyclesFromTheSongsStart)
{
    // The phase is the fractional part of position / 0.75. For example, 0.375 gives 0.5, 7.5 is
    // exactly 10 cycles and gives 0, and 7.6875 gives 10.25, so 0.25. At -0.1875 the value -0.25
    // wraps up to 0.75.
    const NoteValue dottedEighth(Base::eighth, Kind::dotted); // 0.75 quarters
    EXPECT_DOUBLE_EQ(dottedEighth.phaseAt(0.0), 0.0);
    EXPECT_DOUBLE_EQ(dottedEighth.phaseAt(0.375), 0.5);
    EXPECT_DOUBLE_EQ(dottedEighth.phaseAt(7.5), 0.0);
    EXPECT_DOUBLE_EQ(dottedEighth.phaseAt(7.6875), 0.25);
    EXPECT_DOUBLE_EQ(dottedEighth.phaseAt(-0.1875), 0.75);

    const NoteValue eighthTriplet(Base::eighth, Kind::triplet);
    // These positions lie a rounding error from a cycle edge or far from zero. The phase must
    // still land in [0, 1) and never round up to 1 or dip below 0.
    for (double position : { -1e-17, 1.0 - 1e-16, 3.0, 1e6 + 1.0 / 3.0 })
    {
        const double phase = eighthTriplet.phaseAt(position);
        EXPECT_GE(phase, 0.0) << position;
        EXPECT_LT(phase, 1.0) << position;
    }
}
} // namespace
