#include "presets/SoundLibrary.h"
#include "presets/LibraryDocuments.h"
#include "presets/PresetDocument.h"
#include "presets/PresetManager.h"
#include "tests/plugin/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace
{
void expectDescribed(const SoundInfo& sound)
{
    SCOPED_TRACE(sound.name);
    EXPECT_TRUE(SoundLibrary::categories().contains(sound.category)) << sound.category;
    EXPECT_EQ(sound.author, "Ostrel");
    EXPECT_TRUE(sound.description.isNotEmpty());
    EXPECT_FALSE(sound.description.containsAnyOf("\r\n\t"));
    EXPECT_LE(sound.description.length(), 120);
}
} // namespace

// Every document compiled in is a sound: none was dropped for a bad name or value.
TEST(SoundLibrary, EveryDocumentIsASoundWithAUniqueNameAndAKnownCategory)
{
    const auto& sounds = SoundLibrary::sounds();
    EXPECT_EQ(static_cast<int>(sounds.size()), LibraryDocuments::count);
    EXPECT_GE(sounds.size(), 60u);

    NuboAudioProcessor processor;
    std::set<juce::String> names;
    for (const auto& preset : processor.factoryPresets)
        names.insert(juce::String(preset.name).toLowerCase());

    std::map<juce::String, int> perCategory;
    for (const auto& sound : sounds)
    {
        expectDescribed(sound);
        EXPECT_TRUE(Service::PresetManager::isValidPresetName(sound.name)) << sound.name;
        EXPECT_TRUE(names.insert(sound.name.toLowerCase()).second) << sound.name;
        ++perCategory[sound.category];
    }
    EXPECT_EQ(perCategory.size(), static_cast<size_t>(SoundLibrary::categories().size()));
    EXPECT_GE(perCategory.size(), 8u);
    for (const auto& [category, count] : perCategory)
        EXPECT_GE(count, 5) << category;
}

TEST(SoundLibrary, SoundsAreListedByCategoryThenByName)
{
    const auto& sounds = SoundLibrary::sounds();
    const auto& categories = SoundLibrary::categories();
    for (size_t i = 1; i < sounds.size(); ++i)
    {
        const auto& before = sounds[i - 1];
        const auto& after = sounds[i];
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
    const auto guide = juce::File(NUBO_DOCS_DIR).getChildFile("manual.md").loadFileAsString();
    int number = 11;
    for (const auto& sound : SoundLibrary::sounds())
    {
        const auto row = "| " + juce::String(number++) + " | " + sound.name + " | " + sound.category + " | " +
                         sound.description + " |";
        EXPECT_TRUE(guide.contains(row)) << row;
    }
}
