/*
 * Checks the sound library built from the compiled-in documents. Each document must become a sound
 * with a valid, unique name, a listed category and a short single-line description. Each file must
 * also pass rules stricter than the preset reader's, and the sounds must be ordered by category
 * rank, then by name. Stored values must survive being written with two decimals and snapped to
 * parameter steps, factory sounds must be described by position, and the manual must list every
 * sound. problemOfLibraryFile holds the file rules and returns the first one broken as text, so an
 * empty string means the file passes.
 */
#include "presets/SoundLibrary.h"
#include "parameters/NumberText.h"
#include "presets/LibraryDocuments.h"
#include "presets/PresetDocument.h"
#include "presets/PresetManager.h"
#include "presets/PresetProperties.h"
#include "tests/plugin/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace
{
// Shared by library sounds and factory sounds. The category must be one of categories() and the
// author a fixed name. The description must be non-empty, hold no carriage return, newline or tab,
// and be at most 120 characters. SCOPED_TRACE tags every failure with the sound's name.
void expectDescribed(const SoundInfo& sound)
{
    SCOPED_TRACE(sound.name);
    EXPECT_TRUE(SoundLibrary::categories().contains(sound.category)) << sound.category;
    EXPECT_EQ(sound.author, "Ostrel");
    EXPECT_TRUE(sound.description.isNotEmpty());
    EXPECT_FALSE(sound.description.containsAnyOf("\r\n\t"));
    EXPECT_LE(sound.description.length(), 120);
}

// The library's own rules, stricter than the preset reader's: a file is named as its sound
// and gives every parameter exactly one value, a number within the parameter's range.
// Returns what breaks them, or an empty string.
juce::String problemOfLibraryFile(const juce::String& path, const juce::String& text)
{
    // A document that fails to parse or lacks a Parameters tag stops the check before any
    // attribute is read.
    const auto document = PresetDocument::parse(text);
    if (document == nullptr || !PresetDocument::hasTag(*document, "Parameters"))
        return "no parameter tree";
    // The expected name is the path's last segment without its last extension, e.g. "pads/Warm
    // Glow.xml" gives "Warm Glow".
    const auto fileName = path.fromLastOccurrenceOf("/", false, false).upToLastOccurrenceOf(".", false, false);
    if (document->getStringAttribute(PresetProperty::presetName) != fileName)
        return "named " + document->getStringAttribute(PresetProperty::presetName);

    // One flag per parameter in table order, all false at first. The flags catch a duplicate
    // during the loop and a missing entry after it.
    std::array<bool, Param::count> given{};
    for (const auto* entry : document->getChildWithTagNameIterator(PresetEntry::tag))
    {
        const auto id = entry->getStringAttribute(PresetEntry::id);
        // An id the table does not know gives a negative index and is reported rather than
        // skipped.
        const int index = Param::indexOf(id.toRawUTF8());
        if (index < 0)
            return "an entry for " + id;
        // std::exchange sets the flag and returns its old value, so a second entry for the same id
        // finds true.
        if (std::exchange(given[static_cast<size_t>(index)], true))
            return id + " twice";
        const auto& spec = Param::table[static_cast<size_t>(index)];
        const auto valueText = entry->getStringAttribute(PresetEntry::value);
        // Text that is not a number gives an empty result and is refused like a value outside
        // [start, end]. The message quotes the raw text.
        const auto value = parseNumber(valueText);
        if (!value || *value < spec.start || *value > spec.end)
            return id + " at " + valueText;
    }
    // Entries may come in any order, so a missing parameter can only be found after all of them
    // are read. The first gap in table order is reported.
    for (size_t i = 0; i < given.size(); ++i)
        if (!given[i])
            return juce::String("no ") + Param::table[i].id;
    return {};
}

juce::String textOf(const LibraryDocuments::Document& document)
{
    // The embedded bytes are decoded with an explicit size, so no terminating zero is needed.
    return juce::String::fromUTF8(reinterpret_cast<const char*>(document.bytes), document.size);
}
} // namespace

// Every document compiled in is a sound: none was dropped as unreadable.
TEST(SoundLibrary, EveryDocumentIsASoundWithAUniqueNameAndAKnownCategory)
{
    const auto& sounds = SoundLibrary::sounds();
    EXPECT_EQ(static_cast<int>(sounds.size()), LibraryDocuments::count);
    EXPECT_GE(sounds.size(), 60u);

    // Factory preset names seed the set in lower case. A library sound may therefore share its
    // name neither with a factory preset nor with another sound, whatever the case.
    NuboAudioProcessor processor;
    std::set<juce::String> names;
    for (const auto& preset : processor.factoryPresets)
        names.insert(juce::String(preset.name).toLowerCase());

    std::map<juce::String, int> perCategory;
    for (const auto& sound : sounds)
    {
        expectDescribed(sound);
        EXPECT_TRUE(Service::PresetManager::isValidPresetName(sound.name)) << sound.name;
        // insert's second member is false when the lower-cased name is already in the set.
        EXPECT_TRUE(names.insert(sound.name.toLowerCase()).second) << sound.name;
        ++perCategory[sound.category];
    }
    // Each sound's category was already checked to be listed, so equal sizes mean every listed
    // category is used. There must be at least eight categories, with at least five sounds each.
    EXPECT_EQ(perCategory.size(), static_cast<size_t>(SoundLibrary::categories().size()));
    EXPECT_GE(perCategory.size(), 8u);
    for (const auto& [category, count] : perCategory)
        EXPECT_GE(count, 5) << category;
}

TEST(SoundLibraryFiles, EveryFileIsNamedAsItsSoundAndGivesEachParameterOneValueInRange)
{
    for (int i = 0; i < LibraryDocuments::count; ++i)
    {
        const auto& document = LibraryDocuments::documents[i];
        // An empty string means every rule holds; otherwise the message names the first rule
        // broken.
        EXPECT_EQ(problemOfLibraryFile(document.path, textOf(document)), "") << document.path;
    }
}

// The preset reader would take each of these, clamped or completed: only the rules above
// keep them out of the library.
TEST(SoundLibraryFiles, TheRulesRefuseWhatThePresetReaderRepairs)
{
    // The first document is also checked by the previous test, so a problem found here comes from
    // the injected fault.
    const auto& document = LibraryDocuments::documents[0];
    const auto entry = [](juce::XmlElement& tree, const char* id)
    { return tree.getChildByAttribute(PresetEntry::id, id); };
    // Each fault changes the parsed tree in one way. The lambdas expect the filterFreq, filterReso
    // and noise entries to be present, since a library file gives every parameter.
    const std::pair<const char*, std::function<void(juce::XmlElement&)>> faults[] = {
        { "another name", [](juce::XmlElement& tree) { tree.setAttribute(PresetProperty::presetName, "Other"); } },
        { "a value above the range",
          [&](juce::XmlElement& tree) { entry(tree, "filterFreq")->setAttribute(PresetEntry::value, "100.5"); } },
        { "a value below the range",
          [&](juce::XmlElement& tree) { entry(tree, "filterReso")->setAttribute(PresetEntry::value, "-0.5"); } },
        { "a value that is no number",
          [&](juce::XmlElement& tree) { entry(tree, "noise")->setAttribute(PresetEntry::value, "loud"); } },
        { "an entry missing", [&](juce::XmlElement& tree) { tree.removeChildElement(entry(tree, "noise"), true); } },
        { "an entry twice",
          [&](juce::XmlElement& tree) { tree.addChildElement(new juce::XmlElement(*entry(tree, "noise"))); } },
        { "an unknown entry",
          [](juce::XmlElement& tree)
          {
              // The new child carries the entries' own tag but an id the parameter table does not
              // know.
              auto* unknown = tree.createNewChildElement(PresetEntry::tag);
              unknown->setAttribute(PresetEntry::id, "sparkle");
              unknown->setAttribute(PresetEntry::value, "0");
          } },
    };

    const auto original = PresetDocument::parse(textOf(document));
    ASSERT_NE(original, nullptr);
    for (const auto& [fault, apply] : faults)
    {
        // Copying the parsed original gives each fault a fresh tree, so the faults never add up.
        auto broken = *original;
        apply(broken);
        // The tree is turned back into text so it passes through the same parse as a file.
        EXPECT_NE(problemOfLibraryFile(document.path, broken.toString()), "") << fault;
    }
}

TEST(SoundLibrary, SoundsAreListedByCategoryThenByName)
{
    const auto& sounds = SoundLibrary::sounds();
    const auto& categories = SoundLibrary::categories();
    for (size_t i = 1; i < sounds.size(); ++i)
    {
        const auto& before = sounds[i - 1];
        const auto& after = sounds[i];
        // Neighbours are ordered by their category's position in categories(), then by name
        // ignoring case. The strict comparison also refuses two neighbours with equal names.
        const int rankBefore = categories.indexOf(before.category), rankAfter = categories.indexOf(after.category);
        EXPECT_TRUE(rankBefore < rankAfter ||
                    (rankBefore == rankAfter && before.name.compareIgnoreCase(after.name) < 0))
            << before.name << " before " << after.name;
    }
}

// A load writes each value with two decimals and the parameter snaps it to its steps: a
// value that is not already such a number would load as another sound than the one
// designed and mark itself modified at the first touch.
TEST(SoundLibrary, ValuesAreNumbersTheParametersHoldExactly)
{
    for (const auto& sound : SoundLibrary::sounds())
        for (size_t i = 0; i < Param::table.size(); ++i)
        {
            const auto& spec = Param::table[i];
            const float value = sound.values[i];
            SCOPED_TRACE(sound.name + " " + spec.id);
            EXPECT_EQ(static_cast<float>(PresetDocument::factoryValueText(value).getDoubleValue()), value);
            if (spec.interval > 0.0f)
            {
                // Stepped values must lie a whole number of steps from start. E.g. start 0 and
                // interval 0.5: 2.5 gives 5 steps and passes, while 2.6 gives 5.2 and fails. The
                // 1e-3 tolerance absorbs float rounding in the division.
                const float steps = (value - spec.start) / spec.interval;
                EXPECT_NEAR(steps, std::round(steps), 1.0e-3f);
            }
        }
}

TEST(SoundLibrary, FactorySoundsAreDescribedInTheirListOrder)
{
    NuboAudioProcessor processor;
    for (size_t position = 0; position < processor.factoryPresets.size(); ++position)
    {
        // factoryInfo takes a position in factoryPresets. Positions outside the list, here 10 and
        // -1, give an info with an empty name.
        const auto info = SoundLibrary::factoryInfo(static_cast<int>(position));
        EXPECT_EQ(info.name, processor.factoryPresets[position].name);
        expectDescribed(info);
    }
    EXPECT_TRUE(SoundLibrary::factoryInfo(10).name.isEmpty());
    EXPECT_TRUE(SoundLibrary::factoryInfo(-1).name.isEmpty());
}

// The guide's table of the library: every sound in list order, numbered as --list-presets
// numbers it, with its category and description.
TEST(SoundLibrary, TheGuideListsEverySoundWithItsCategoryAndDescription)
{
    // NUBO_DOCS_DIR comes from the build. If the file is missing it loads as empty text, and every
    // row check below fails.
    const auto guide = juce::File(NUBO_DOCS_DIR).getChildFile("manual.md").loadFileAsString();
    // Library sounds are numbered from 11, continuing after the factory positions, which end
    // before 10 as factoryInfo(10) shows.
    int number = 11;
    for (const auto& sound : SoundLibrary::sounds())
    {
        // The row must appear exactly, with single spaces around each cell, e.g. "| 11 | Name |
        // Category | Description |".
        const auto row = "| " + juce::String(number++) + " | " + sound.name + " | " + sound.category + " | " +
                         sound.description + " |";
        EXPECT_TRUE(guide.contains(row)) << row;
    }
}
