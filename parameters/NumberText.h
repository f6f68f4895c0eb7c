#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The one reader of numbers that come from outside: saved states, preset files, the
// renderer's options. It reads exactly this grammar and nothing else:
//
//     [space] [+|-] digits [. [digits]] [(e|E) [+|-] digits] [space]
//     [space] [+|-] . digits [(e|E) [+|-] digits] [space]
//
// so "5", "+5", "5.", ".5", "-2.50e3" and " 7 " read, while "", ".", "e5", "5e", "0x10",
// "inf", "nan", "1,5" and "5 dB" do not. Space is ASCII space, tab, CR and LF.
//
// Magnitude: a number of the grammar always reads. One too large for a double reads as
// infinity of its sign, so that callers treat it as out of range (a parameter takes the
// nearest end of its range, the renderer reports it); one too small reads as zero. The
// exponent may have any number of digits. Zero always reads as +0.
std::optional<double> parseNumber(const juce::String& text);

// [space] [+|-] digits [space], as a 64-bit integer; nothing when the value does not
// fit, so a caller never works with a number other than the one written.
std::optional<juce::int64> parseInteger(const juce::String& text);

// A number as short as it reads: 100, 0.81, -12.5.
juce::String formatNumber(double value);
