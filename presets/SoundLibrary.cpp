/*
 * Builds the list of library sounds from compiled-in preset documents and describes the factory
 * presets from a fixed table. readLibrary parses each document with the preset reader and skips
 * any unreadable one. It then orders the rest by category rank and by name. sounds() keeps that
 * result in a function-local static, so the parsing happens only on the first call. categories()
 * gives both the sort order and the ranks that categoryRank looks up, and factoryInfo reads the
 * factory table by list position.
 */
#include "presets/SoundLibrary.h"

#include "presets/LibraryDocuments.h"
#include "presets/PresetDocument.h"
#include "presets/PresetProperties.h"

#include <algorithm>
#include <optional>

namespace
{
// The author shared by every row of the factory table.
constexpr const char* author = "Ostrel";
// The root tag a library document must have to be read as a parameter tree.
constexpr const char* parametersTag = "Parameters";
constexpr const char* authorAttribute = "author";
constexpr const char* descriptionAttribute = "description";

// One factory preset's browser text; every field points at a string literal, so the table needs no
// construction at run time.
struct FactorySound
{
    const char* name;
    const char* category;
    const char* author;
    const char* description;
};

// What the browser shows of the factory presets, in their list order.
constexpr FactorySound factorySounds[] = {
    { "Init", "Lead", author,
      "One plain, bright saw with full sustain and no modulation: the place to start a sound." },
    { "Bright Lead", "Lead", author,
      "A resonant lead whose every note swoops down into place from an octave above; single lines high up." },
    { "Fun-key", "Bass", author,
      "A squelchy plucked bass two octaves down with a slow filter wobble; overlap notes to slide." },
    { "Gentle Lead", "Lead", author,
      "A soft, round band-pass lead that slides into each note from just above; slow melodies." },
    { "Sounds Mono", "Lead", author,
      "A mono lead with a filter sweep about once a second, every note at the same strength." },
    { "Brassy", "Brass", author,
      "Brass-like chords that scoop up into pitch while the filter opens; play sustained chords." },
    { "Growlly PWM", "Bass", author, "A growling pulse-width bass, even in level whatever the velocity; also chords." },
    { "Analog Baasss", "Bass", author,
      "A punchy mono bass with a quick zap from above at each note; velocity opens the filter." },
    { "Fifth Pad-like", "Pad", author,
      "A pad with a fifth below that closes while held and blooms again on release; short chords left to ring." },
    { "Formant", "Lead", author, "A buzzy, vowel-like mono line whose colour changes from note to note." },
};

// A category missing from categories() ranks after all listed ones: "Bass" gives 0, "FX" gives 8
// and any unknown category gives 9. Sounds in unknown categories therefore sort last, ordered by
// name among themselves.
int categoryRank(const juce::String& category)
{
    const int rank = SoundLibrary::categories().indexOf(category);
    return rank >= 0 ? rank : SoundLibrary::categories().size();
}

// The preset reader reads a library document as it reads a user's preset file; the
// library's test holds the files to stricter rules (named as their file, every parameter
// given once and within its range). A document that is no parameter tree is no sound.
std::optional<LibrarySound> readSound(const LibraryDocuments::Document& document)
{
    // A null tree, whether from an unreadable document or a wrong root tag, yields no sound.
    const auto tree = PresetDocument::readPresetFile(document.bytes, static_cast<size_t>(document.size),
                                                     juce::Identifier(parametersTag));
    if (!tree.isValid())
        return std::nullopt;

    LibrarySound sound;
    // The name comes from the tree's presetName property, not from the file name.
    sound.name = tree[PresetProperty::presetName].toString();
    // The category is the path's first folder: "Bass/Warm.xml" gives "Bass". A path without "/"
    // gives the whole path.
    sound.category = juce::String(document.path).upToFirstOccurrenceOf("/", false, false);
    sound.author = tree[authorAttribute].toString();
    sound.description = tree[descriptionAttribute].toString();
    sound.values = PresetDocument::valuesOf(tree);
    return sound;
}

std::vector<LibrarySound> readLibrary()
{
    std::vector<LibrarySound> sounds;
    // The documents' compiled order does not matter, because the sort below sets the list order.
    for (int i = 0; i < LibraryDocuments::count; ++i)
    {
        // An unreadable document stops debug builds at the assertion; in release builds it is only
        // left out, and the list is one shorter.
        if (auto sound = readSound(LibraryDocuments::documents[i]))
            sounds.push_back(std::move(*sound));
        else
            jassertfalse; // a broken document in presets/library
    }

    // The sort is stable, so sounds whose category ranks and names match ignoring case keep their
    // compiled order.
    std::stable_sort(sounds.begin(), sounds.end(),
                     [](const LibrarySound& a, const LibrarySound& b)
                     {
                         const int rankA = categoryRank(a.category), rankB = categoryRank(b.category);
                         if (rankA != rankB)
                             return rankA < rankB;
                         return a.name.compareIgnoreCase(b.name) < 0;
                     });
    return sounds;
}
} // namespace

namespace SoundLibrary
{
const juce::StringArray& categories()
{
    // This order also decides where the library categories appear in the browser's category
    // column.
    static const juce::StringArray order{ "Bass", "Lead", "Pad", "Keys", "Organ", "Pluck", "Brass", "Strings", "FX" };
    return order;
}

const std::vector<LibrarySound>& sounds()
{
    // The static is initialised once, and safely if several threads call at once; every later call
    // returns the same list.
    static const std::vector<LibrarySound> library = readLibrary();
    return library;
}

SoundInfo factoryInfo(int position)
{
    // Positions outside the ten rows, such as -1 or 10, get a SoundInfo with empty strings.
    if (position < 0 || position >= static_cast<int>(std::size(factorySounds)))
        return {};
    const auto& sound = factorySounds[position];
    return { sound.name, sound.category, sound.author, sound.description };
}
} // namespace SoundLibrary
