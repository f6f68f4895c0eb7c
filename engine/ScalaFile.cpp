/*
 * Reads Scala scale and keyboard-map text into a Scale or a KeyboardMap. decode and read limit the
 * size and require UTF-8 without NUL bytes. LineReader skips '!' comment lines and tracks line
 * numbers, and each parser pulls whitespace-delimited words from it in order. Each step returns a
 * ScalaResult holding either a value or a problem message, and most messages are prefixed with the
 * line that caused them. A refusal stops parsing at once, so no partial scale or map is ever
 * returned.
 */
#include "engine/ScalaFile.h"

#include "parameters/NumberText.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr int lowestNote = 0;
constexpr int highestNote = 127;

juce::String quoted(const juce::String& text)
{
    return "'" + text + "'";
}

// The lines of a file that are not comments ('!' first), numbered from 1.
class LineReader
{
public:
    explicit LineReader(const juce::String& text)
        : lines(juce::StringArray::fromLines(text.replace("\r\n", "\n").replaceCharacter('\r', '\n')))
    {
    }

    // The next line, empty ones included; false at the end of the file.
    bool next(juce::String& line)
    {
        while (index < lines.size())
        {
            line = lines[index++];
            // Leading whitespace is trimmed before the check, so an indented '!' line is still a
            // comment. Empty lines are returned, which lets the description line be blank.
            if (!line.trimStart().startsWithChar('!'))
                return true;
        }
        return false;
    }

    // The first word of the next line with one, so that text after a value is ignored.
    bool nextWord(juce::String& word)
    {
        juce::String line;
        while (next(line))
        {
            // Blank lines yield an empty word and are skipped; only the first run of characters up
            // to a space, tab, form feed or vertical tab is kept.
            word = line.trim().initialSectionNotContaining(" \t\f\v");
            if (word.isNotEmpty())
                return true;
        }
        return false;
    }

    // index already points past the line just read, so it equals that line's number counting from
    // 1: after the third line has been read it is 3.
    int lineNumber() const { return index; }

private:
    juce::StringArray lines;
    int index = 0;
};

template <typename Value> ScalaResult<Value> refusedAt(const LineReader& reader, const juce::String& why)
{
    return ScalaResult<Value>::refused("line " + juce::String(reader.lineNumber()) + ": " + why);
}

// A pitch in cents ("701.955": it has a point) or as a ratio ("3/2", "2").
ScalaResult<double> readPitch(const juce::String& word)
{
    const auto notAPitch = ScalaResult<double>::refused(quoted(word) + " is not a pitch in cents or a ratio");
    // A point anywhere means cents, so "1200." is cents while "2" and "2/1" are ratios.
    if (word.containsChar('.'))
    {
        const auto cents = parseNumber(word);
        if (!cents || !std::isfinite(*cents))
            return notAPitch;
        return { *cents, {} };
    }

    const auto numerator = parseInteger(word.upToFirstOccurrenceOf("/", false, false));
    const auto denominator = word.containsChar('/') ? parseInteger(word.fromFirstOccurrenceOf("/", false, false))
                                                    : std::optional<juce::int64>(1);
    if (!numerator || !denominator)
        return notAPitch;
    if (*numerator <= 0 || *denominator <= 0)
        return ScalaResult<double>::refused("the ratio " + quoted(word) + " is not above zero");
    // A ratio is turned into cents as 1200 times its base-2 logarithm: "2" gives 1200 and "3/2"
    // about 701.955. A zero or negative part is refused before this step, since the logarithm
    // would be undefined.
    return { 1200.0 * std::log2(static_cast<double>(*numerator) / static_cast<double>(*denominator)), {} };
}

// The next whole number of a map's header, named `what` in the refusal.
ScalaResult<int> readHeaderNumber(LineReader& reader, const juce::String& what, int low, int high)
{
    juce::String word;
    if (!reader.nextWord(word))
        return ScalaResult<int>::refused("the keyboard map ends before its " + what);
    const auto value = parseInteger(word);
    if (!value)
        return refusedAt<int>(reader, "the " + what + " " + quoted(word) + " is not a whole number");
    if (*value < low || *value > high)
        return refusedAt<int>(reader, "the " + what + " " + word + " is not between " + juce::String(low) + " and " +
                                          juce::String(high));
    return { static_cast<int>(*value), {} };
}

ScalaResult<double> readFrequency(LineReader& reader)
{
    juce::String word;
    if (!reader.nextWord(word))
        return ScalaResult<double>::refused("the keyboard map ends before its reference frequency");
    const auto hertz = parseNumber(word);
    if (!hertz || !std::isfinite(*hertz) || *hertz <= 0.0)
        return refusedAt<double>(reader, "the reference frequency " + quoted(word) + " is not a number of Hz above 0");
    return { *hertz, {} };
}

// One entry of the mapping: a degree, or 'x' for a silent key.
ScalaResult<int> readMapEntry(const juce::String& word)
{
    // The x is matched regardless of case, so X also marks a silent key.
    if (word.equalsIgnoreCase("x"))
        return { KeyboardMap::unmapped, {} };
    const auto degree = parseInteger(word);
    if (!degree || *degree < 0 || *degree > std::numeric_limits<int>::max())
        return ScalaResult<int>::refused(quoted(word) + " is neither a scale degree nor x");
    return { static_cast<int>(*degree), {} };
}
} // namespace

Scale Scale::equalTemperament()
{
    Scale scale;
    // The twelve pitches run from 100 to 1200 cents; the last one, 1200, is the repetition
    // interval used by degreeCents.
    for (int step = 1; step <= 12; ++step)
        scale.cents.push_back(100.0 * step);
    return scale;
}

double Scale::degreeCents(int degree) const noexcept
{
    const int n = static_cast<int>(cents.size());
    const int repetition = ScalaFile::repetitionOf(degree, n);
    const int step = degree - repetition * n;
    // cents[i] holds degree i + 1, and the last entry is the period. Degree 14 of a 12-note scale,
    // taken as repetition 1 with step 2, gives 1 * 1200 + 200 = 1400 cents; step 0 is the period's
    // start and adds nothing.
    return repetition * cents.back() + (step == 0 ? 0.0 : cents[static_cast<size_t>(step - 1)]);
}

KeyboardMap KeyboardMap::standard()
{
    return {};
}

namespace ScalaFile
{
ScalaResult<juce::String> decode(const void* data, size_t size)
{
    if (size > static_cast<size_t>(maxFileBytes))
        return ScalaResult<juce::String>::refused("the file is larger than 64 KiB");
    const auto* bytes = static_cast<const char*>(data);
    // An empty buffer skips both checks and decodes to an empty string. Any NUL byte counts as not
    // text, whatever the UTF-8 check says.
    if (size > 0 && (std::memchr(bytes, 0, size) != nullptr ||
                     !juce::CharPointer_UTF8::isValidString(bytes, static_cast<int>(size))))
        return ScalaResult<juce::String>::refused("the file is not UTF-8 text");

    auto text = juce::String::fromUTF8(bytes, static_cast<int>(size));
    // The byte order mark is removed so it cannot end up at the start of the scale description.
    if (text.startsWithChar(0xfeff)) // a byte order mark
        text = text.substring(1);
    return { text, {} };
}

ScalaResult<juce::String> read(const juce::File& file)
{
    if (!file.existsAsFile())
        return ScalaResult<juce::String>::refused("no such file");
    // The size is checked before loading, so an oversized file is never read into memory; decode
    // then checks the bytes that were actually loaded.
    if (file.getSize() > maxFileBytes)
        return ScalaResult<juce::String>::refused("the file is larger than 64 KiB");
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
        return ScalaResult<juce::String>::refused("the file cannot be read");
    return decode(bytes.getData(), bytes.getSize());
}

// A description line, the number of notes, then one pitch per note; '!' starts a comment line.
ScalaResult<Scale> parseScale(const juce::String& text)
{
    LineReader reader(text);
    Scale scale;
    juce::String word;
    // The description is the first non-comment line, even if it is empty, and the note count is
    // the first word of the next line that has one.
    if (!reader.next(scale.description) || !reader.nextWord(word))
        return ScalaResult<Scale>::refused("not a scale: no note count after the description");
    scale.description = scale.description.trim();

    const auto count = parseInteger(word);
    if (!count)
        return refusedAt<Scale>(reader, "the note count " + quoted(word) + " is not a whole number");
    if (*count < 1)
        return refusedAt<Scale>(reader, "the scale has no pitches");
    // The count is checked against maxNotes before any pitch is read, so the loop's length is
    // bounded.
    if (*count > maxNotes)
        return refusedAt<Scale>(reader,
                                "the scale has " + word + " notes; at most " + juce::String(maxNotes) + " are allowed");

    for (juce::int64 i = 0; i < *count; ++i)
    {
        if (!reader.nextWord(word))
            return ScalaResult<Scale>::refused("the scale has " + juce::String(*count) + " notes but lists " +
                                               juce::String(i) + " pitches");
        const auto pitch = readPitch(word);
        if (!pitch.value)
            return refusedAt<Scale>(reader, pitch.problem);
        scale.cents.push_back(*pitch.value);
    }
    // A word left after the stated number of pitches is refused rather than ignored.
    if (reader.nextWord(word))
        return refusedAt<Scale>(reader, "the scale has " + juce::String(*count) + " notes but lists more pitches");
    return { scale, {} };
}

// Seven header numbers, then one entry per key of the pattern ('x': silent); entries
// may end early, and the remaining keys are silent.
ScalaResult<KeyboardMap> parseKeyboardMap(const juce::String& text)
{
    LineReader reader(text);
    KeyboardMap map;

    const auto size = readHeaderNumber(reader, "map size", 0, maxNotes);
    // Each header read only runs if the one before it succeeded; otherwise the earlier failure is
    // passed along, so reference ends up holding the first problem found. The last note's lower
    // bound is the first note, so last is never below first.
    const auto first = size.value ? readHeaderNumber(reader, "first note", lowestNote, highestNote) : size;
    const auto last = first.value ? readHeaderNumber(reader, "last note", *first.value, highestNote) : first;
    const auto middle = last.value ? readHeaderNumber(reader, "middle note", lowestNote, highestNote) : last;
    const auto reference = middle.value ? readHeaderNumber(reader, "reference note", lowestNote, highestNote) : middle;
    if (!reference.value)
        return ScalaResult<KeyboardMap>::refused(reference.problem);
    const auto frequency = readFrequency(reader);
    if (!frequency.value)
        return ScalaResult<KeyboardMap>::refused(frequency.problem);
    const auto octave = readHeaderNumber(reader, "formal octave degree", 0, maxNotes);
    if (!octave.value)
        return ScalaResult<KeyboardMap>::refused(octave.problem);

    map.size = *size.value;
    map.firstNote = *first.value;
    map.lastNote = *last.value;
    map.middleNote = *middle.value;
    map.referenceNote = *reference.value;
    map.referenceFrequency = *frequency.value;
    map.octaveDegree = *octave.value;

    juce::String word;
    while (reader.nextWord(word))
    {
        // A map with more entries than its size is refused; fewer are accepted, and the keys left
        // over stay silent.
        if (static_cast<int>(map.mapping.size()) >= map.size)
            return refusedAt<KeyboardMap>(reader, "the map has " + juce::String(map.size) +
                                                      " keys per pattern but lists more entries");
        const auto entry = readMapEntry(word);
        if (!entry.value)
            return refusedAt<KeyboardMap>(reader, entry.problem);
        map.mapping.push_back(*entry.value);
    }
    return { map, {} };
}
} // namespace ScalaFile
