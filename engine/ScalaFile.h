#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// A scale as a Scala .scl file gives it: the pitches of degrees 1 to n in cents above
// degree 0 (1/1). The last pitch is the interval at which the scale repeats.
struct Scale
{
    juce::String description;
    std::vector<double> cents;

    // Twelve equal steps of 100 cents: the keyboard's standard tuning.
    static Scale equalTemperament();

    // The pitch of any degree, below 0 or beyond n too, in cents above degree 0.
    double degreeCents(int degree) const noexcept;
};

// A keyboard mapping as a Scala .kbm file gives it: which scale degree each MIDI key
// plays and which key sounds at which frequency.
struct KeyboardMap
{
    static constexpr int unmapped = -1;

    int size = 0;        // keys per repetition of the pattern; 0: each key plays the next degree
    int firstNote = 0;   // the keys from firstNote to lastNote are retuned, the others keep
    int lastNote = 127;  // the standard tuning
    int middleNote = 60; // the key of the pattern's first entry (of degree 0 without a pattern)
    int referenceNote = 69;
    double referenceFrequency = 440.0;
    int octaveDegree = 0;     // degree whose pitch each repetition adds; 0: the scale's last
    std::vector<int> mapping; // a degree per key of the pattern, or unmapped; keys beyond its end are unmapped

    // Degree 0 on key 60, key 69 at 440 Hz, every key the next degree.
    static KeyboardMap standard();
};

// A value read from a Scala file, or the one line that says why the file was refused.
template <typename Value> struct ScalaResult
{
    std::optional<Value> value;
    juce::String problem;

    static ScalaResult refused(const juce::String& why) { return { std::nullopt, why }; }
};

namespace ScalaFile
{
// Files larger than this are refused unread.
inline constexpr juce::int64 maxFileBytes = 64 * 1024;
// Scales with more notes and maps with longer patterns than this are refused.
inline constexpr int maxNotes = 1024;

// The repetition of a pattern of `length` steps that a step (below 0 too) falls in.
inline int repetitionOf(int step, int length) noexcept
{
    return step >= 0 ? step / length : -((length - 1 - step) / length);
}

// The text of a Scala file's bytes: at most maxFileBytes of UTF-8.
ScalaResult<juce::String> decode(const void* data, size_t size);
ScalaResult<juce::String> read(const juce::File& file);

ScalaResult<Scale> parseScale(const juce::String& text);
ScalaResult<KeyboardMap> parseKeyboardMap(const juce::String& text);
} // namespace ScalaFile
