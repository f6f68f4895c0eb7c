/*
 * Exercises how the render tool picks and changes a sound: presets by name, case-insensitively, or
 * by list number, the numbered listing, parameter overrides, saved states and preset documents as
 * sounds, and controller mappings. Each test builds fresh processors and checks the parameter
 * tree, the state's preset properties or renders compared sample for sample.
 */
#include "RenderTestSupport.h"

#include "parameters/ParameterLayout.h"
#include "presets/PresetProperties.h"
#include "presets/SoundLibrary.h"
#include "tools/ControllerMappings.h"
#include "tools/MidiFileInput.h"
#include "tools/ParameterOverrides.h"
#include "tools/PresetSelection.h"

#include <gtest/gtest.h>

namespace
{
// Reads the parameter's raw value from the tree, in its own units rather than normalised.
float plainValue(NuboAudioProcessor& processor, Param::Index index)
{
    return processor.apvts.getRawParameterValue(allParameterIDs[static_cast<size_t>(index)].getParamID())->load();
}

juce::String presetName(NuboAudioProcessor& processor)
{
    return processor.apvts.state[PresetProperty::presetName].toString();
}
} // namespace

TEST(PresetSelection, AFactoryPresetIsFoundByNameIgnoringCaseOrByItsListNumber)
{
    for (const juce::String text : { "Fun-key", "fun-KEY", "3" })
    {
        NuboAudioProcessor processor;
        selectPreset(processor, text);
        EXPECT_EQ(presetName(processor), "Fun-key") << text;
        // Checking a parameter as well as the name shows that the preset's values were loaded, not
        // just its name.
        EXPECT_EQ(plainValue(processor, Param::octave), -2.0f) << text;
    }
}

TEST(PresetSelection, ALibrarySoundIsFoundByNameOrByItsListNumber)
{
    const auto& sound = SoundLibrary::sounds().back();
    // Library numbers follow the 10 factory presets, so the last sound's number is 10 plus the
    // library's size.
    const auto number = juce::String(10 + static_cast<int>(SoundLibrary::sounds().size()));
    for (const auto& text : { sound.name, sound.name.toUpperCase(), number })
    {
        NuboAudioProcessor processor;
        selectPreset(processor, text);
        EXPECT_EQ(presetName(processor), sound.name) << text;
        EXPECT_EQ(processor.apvts.state[PresetProperty::presetType].toString(), "2") << text;
        EXPECT_EQ(plainValue(processor, Param::filterFreq), sound.values[Param::filterFreq]) << text;
    }
}

// One numbering: the factory presets, the library with each sound's category, then the
// user presets by name, their numbers following the library's: the shared folder's, then
// the personal folder's under a heading of its own.
TEST(PresetSelection, TheListNumbersFactoryLibraryAndUserPresetsUnderTheirHeadings)
{
    const juce::TemporaryFile root;
    const auto folder = root.getFile().getChildFile("shared"), personal = root.getFile().getChildFile("personal");
    ASSERT_TRUE(folder.createDirectory());
    NuboAudioProcessor processor;
    // The preset manager is replaced by one using two temporary folders, so the user presets
    // listed are exactly the ones made here.
    processor.presetManager =
        std::make_unique<Service::PresetManager>(processor.apvts, processor.factoryPresets, folder, personal);
    for (const auto* name : { "zebra", "Apple" })
        ASSERT_TRUE(processor.presetManager->savePreset(name));
    ASSERT_TRUE(personal.createDirectory());
    // The personal folder gets a copy of Apple under another name, giving it one preset of its
    // own.
    ASSERT_TRUE(folder.getChildFile("Apple.preset").copyFileTo(personal.getChildFile("Mine.preset")));

    const auto& sounds = SoundLibrary::sounds();
    const int libraryEnd = 10 + static_cast<int>(sounds.size());
    juce::StringArray lines;
    lines.addLines(describePresets(processor));
    lines.removeEmptyStrings();
    // 4 headings, libraryEnd numbered factory and library presets, and 3 user presets: with n
    // library sounds, 17 + n lines.
    ASSERT_EQ(lines.size(), 3 + libraryEnd + 4);
    EXPECT_EQ(lines[0], "factory presets:");
    EXPECT_EQ(lines[1], "  1  Init");
    EXPECT_EQ(lines[10], " 10  Formant");
    EXPECT_EQ(lines[11], "library presets:");
    EXPECT_EQ(lines[12], " 11  " + sounds.front().name + " (" + sounds.front().category + ")");
    // Numbers are right-aligned to width 3, so 1 shows as "  1" and 10 as " 10".
    EXPECT_EQ(lines[11 + static_cast<int>(sounds.size())], juce::String(libraryEnd).paddedLeft(' ', 3) + "  " +
                                                               sounds.back().name + " (" + sounds.back().category +
                                                               ")");
    EXPECT_EQ(lines[libraryEnd + 2], "user presets in " + folder.getFullPathName() + ":");
    // User presets come by name, Apple before zebra, though zebra was saved first.
    EXPECT_EQ(lines[libraryEnd + 3], juce::String(libraryEnd + 1).paddedLeft(' ', 3) + "  Apple");
    EXPECT_EQ(lines[libraryEnd + 4], juce::String(libraryEnd + 2).paddedLeft(' ', 3) + "  zebra");
    EXPECT_EQ(lines[libraryEnd + 5], "user presets in " + personal.getFullPathName() + ":");
    EXPECT_EQ(lines[libraryEnd + 6], juce::String(libraryEnd + 3).paddedLeft(' ', 3) + "  Mine");

    selectPreset(processor, juce::String(libraryEnd + 2));
    EXPECT_EQ(presetName(processor), "zebra");
    selectPreset(processor, juce::String(libraryEnd + 3));
    EXPECT_EQ(presetName(processor), "Mine");
    // The temporary file's path was used as a directory, so it is removed recursively here.
    root.getFile().deleteRecursively();
}

TEST(ParameterOverrides, SetValuesInTheirOwnUnitsAndChoicesByNameOrIndex)
{
    NuboAudioProcessor processor;
    selectPreset(processor, "Init");
    // glideMode takes a choice name and filterType an index; the spaces in "polyMode = Mono" must
    // be accepted as well.
    applyParameterOverrides(processor,
                            { "filterFreq=42.5", "octave=-2", "glideMode=always", "filterType=2", "polyMode = Mono" });

    EXPECT_FLOAT_EQ(plainValue(processor, Param::filterFreq), 42.5f);
    EXPECT_EQ(plainValue(processor, Param::octave), -2.0f);
    EXPECT_EQ(plainValue(processor, Param::glideMode), 2.0f);
    EXPECT_EQ(plainValue(processor, Param::filterType), 2.0f);
    EXPECT_EQ(plainValue(processor, Param::polyMode), 0.0f);
    EXPECT_EQ(static_cast<int>(processor.apvts.state[PresetProperty::presetParamsDidChange]), 1)
        << "a changed preset is saved as modified";
}

TEST(PresetSelection, ASavedStateAndAPresetDocumentBringBackTheSoundTheyWereSavedFrom)
{
    const juce::TemporaryFile stateFile(".state"), presetFile(".preset");
    const juce::StringArray changes{ "filterFreq=20", "envRelease=70" };
    {
        NuboAudioProcessor processor;
        selectPreset(processor, "Brassy");
        applyParameterOverrides(processor, changes);

        juce::MemoryBlock state;
        processor.getStateInformation(state);
        ASSERT_TRUE(stateFile.getFile().replaceWithData(state.getData(), state.getSize()));
        // Writes the two forms separately: the processor's state blob, and the parameter tree as
        // an XML preset document.
        ASSERT_TRUE(processor.apvts.copyState().createXml()->writeTo(presetFile.getFile()));
    }

    const auto notes = readMidiFile(notesFixture());
    const auto direct = renderWithSound(notes, "Brassy", changes);
    // A file path given where a preset name goes loads that file as the sound.
    const auto fromState = renderWithSound(notes, stateFile.getFile().getFullPathName());
    const auto fromPreset = renderWithSound(notes, presetFile.getFile().getFullPathName());

    EXPECT_TRUE(sameSamples(direct.audio, fromState.audio));
    EXPECT_TRUE(sameSamples(direct.audio, fromPreset.audio));
    // The overrides must audibly matter, or the two comparisons above would pass for any file.
    EXPECT_FALSE(sameSamples(direct.audio, renderWithSound(notes, "Brassy").audio));
}

TEST(ControllerMappings, AMappedControllerInThePerformancePlaysItsParameterAndTheStateKeepsTheMapping)
{
    auto performance = readMidiFile(notesFixture());
    // Controller 20 at value 0 on channel 5 at time 0, ahead of the fixture's notes.
    performance.insert(performance.begin(), juce::MidiMessage::controllerEvent(5, 20, 0).withTimeStamp(0.0));

    NuboAudioProcessor mapped;
    selectPreset(mapped, "Init");
    // Spaces around the number and the name are allowed, as in " 21 = noise ".
    applyControllerMappings(mapped, { "20=filterFreq", " 21 = noise " });
    const auto played = renderToMemory(mapped, performance);

    // getValue is normalised, so 0 is the lowest end of the parameter's range.
    EXPECT_EQ(mapped.apvts.getParameter("filterFreq")->getValue(), 0.0f);
    EXPECT_TRUE(sameSamples(played.audio, renderWithSound(performance, "Init", { "filterFreq=0" }).audio));
    EXPECT_FALSE(sameSamples(played.audio, renderWithSound(performance, "Init").audio));

    juce::MemoryBlock state;
    mapped.getStateInformation(state);
    NuboAudioProcessor reopened;
    // A fresh processor restored from the saved state must have both bindings, in this order.
    reopened.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(reopened.midiLearn.getBindings(),
              (std::vector<ControllerMap::Binding>{ { Param::filterFreq, 20 }, { Param::noise, 21 } }));
}
