/*
 * Tests the preset manager against a real processor's parameter tree and a fresh temporary folder
 * for each test. Loading, listing, stepping, saving and deleting are checked through the manager's
 * public calls, and the tests then read back the processor state, the reference tree and the
 * files. The list order is assumed throughout: ten factory presets at positions 0 to 9, then the
 * sound library, then user preset files. The helpers in the anonymous namespace rebuild that order
 * so that each expected position can be computed rather than hard-coded.
 */
#include "presets/PresetManager.h"
#include "presets/PresetDocument.h"
#include "presets/PresetProperties.h"
#include "tests/plugin/PresetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The factory presets in list order, so a name's index here is its list position, for example
// "Fun-key" at 2 and "Formant" at 9; the first library sound follows at 10.
const juce::StringArray factoryNames{ "Init",   "Bright Lead", "Fun-key",       "Gentle Lead",    "Sounds Mono",
                                      "Brassy", "Growlly PWM", "Analog Baasss", "Fifth Pad-like", "Formant" };

// Counts valueTreeRedirected callbacks, which a ValueTree listener receives when the tree it
// watches is made to refer to different data, as an assignment of a whole new state does.
struct RedirectCounter : juce::ValueTree::Listener
{
    // Each redirect adds one; a load that only changed properties in place would leave the count
    // at zero.
    void valueTreeRedirected(juce::ValueTree&) override { ++redirects; }
    int redirects = 0;
};

// Reads the "value" of the child whose "id" matches, as text; with no such child the lookup yields
// an invalid tree and so an empty string.
juce::String entryValue(const juce::ValueTree& tree, const char* id)
{
    return tree.getChildWithProperty("id", id)["value"].toString();
}

// The library sound names in the order SoundLibrary::sounds() holds them, which is the order they
// take in the preset list.
juce::StringArray libraryNames()
{
    juce::StringArray names;
    for (const auto& sound : SoundLibrary::sounds())
        names.add(sound.name);
    return names;
}

// The factory presets and the library: the list when the folder holds no preset.
juce::StringArray builtInNames()
{
    auto names = factoryNames;
    names.addArray(libraryNames());
    return names;
}

// The list position of the n-th user preset (0 = the first).
int userPosition(int n)
{
    // With N library sounds, user preset n sits at 10 + N + n; for example n = 2 with 40 sounds
    // gives position 52.
    return builtInNames().size() + n;
}
} // namespace

// A manager over a processor's parameter tree whose preset folder is a fresh temporary one.
class PresetManagerTest : public testing::Test
{
protected:
    // getNonexistentChildFile picks a new directory under the system temp folder, so tests never
    // share files; only the root is created, and the manager is left to make "Presets" and
    // "Personal" itself.
    PresetManagerTest()
        : root(juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getNonexistentChildFile("nubo-preset-test", "", false)),
          folder(root.getChildFile("Presets")), personalFolder(root.getChildFile("Personal"))
    {
        root.createDirectory();
    }

    // The manager is destroyed before the directory tree is removed, so it never outlives its
    // folder.
    ~PresetManagerTest() override
    {
        manager.reset();
        root.deleteRecursively();
    }

    // Replaces any earlier manager; each one works on the same processor's parameter tree and
    // factory presets, with the given shared folder and the fixture's personal folder.
    Service::PresetManager& makeManager(const juce::File& presetFolder)
    {
        manager = std::make_unique<Service::PresetManager>(processor.apvts, processor.factoryPresets, presetFolder,
                                                           personalFolder);
        return *manager;
    }

    Service::PresetManager& makeManager() { return makeManager(folder); }

    // A preset document as a user preset file holds it: the current tree with changes.
    juce::String presetDocument(const juce::String& storedName, float filterFreq)
    {
        auto tree = processor.apvts.copyState();
        tree.setProperty(PresetProperty::presetName, storedName, nullptr);
        tree.getChildWithProperty("id", "filterFreq").setProperty("value", filterFreq, nullptr);
        return tree.toXmlString();
    }

    void writeFile(const juce::String& fileName, const juce::String& text)
    {
        // A failed ASSERT here ends only this helper, not the calling test.
        ASSERT_TRUE(folder.getChildFile(fileName).replaceWithText(text));
    }

    juce::String presetName() { return processor.apvts.state[PresetProperty::presetName].toString(); }

    NuboAudioProcessor processor;
    const juce::File root;
    const juce::File folder;
    const juce::File personalFolder;
    std::unique_ptr<Service::PresetManager> manager;
};

// Three levels below a folder that does not exist yet; with no files in it the list holds only the
// built-in entries.
TEST_F(PresetManagerTest, CreatesAMissingFolderWithItsParents)
{
    const auto nested = folder.getChildFile("Ostrel").getChildFile("Presets").getChildFile("Nubo");
    makeManager(nested);
    EXPECT_TRUE(nested.isDirectory());
    EXPECT_EQ(manager->getAllPresets(), builtInNames());
}

TEST_F(PresetManagerTest, AFactoryLoadNamesThePresetAndKeepsItsTreeAsReference)
{
    auto& presets = makeManager();
    // No reference tree exists until a factory or library preset is loaded.
    EXPECT_FALSE(presets.referenceTree.isValid());
    presets.loadPreset("Fun-key", 2);

    const auto& state = processor.apvts.state;
    EXPECT_EQ(presetName(), "Fun-key");
    EXPECT_EQ(presets.getCurrentPreset(), "Fun-key");
    // Position 2 is stored as text, and type "0" marks a factory load; stored values use two
    // decimals, as "-2.00" shows.
    EXPECT_EQ(state[PresetProperty::presetIndex].toString(), "2");
    EXPECT_EQ(state[PresetProperty::presetType].toString(), "0");
    EXPECT_EQ(state[PresetProperty::presetParamsDidChange].toString(), "0");
    EXPECT_EQ(parameterValue(processor, Param::octave), -2.0f);
    EXPECT_EQ(entryValue(state, "octave"), "-2.00");

    ASSERT_TRUE(presets.referenceTree.isValid());
    // ValueTree == compares identity, so this checks that the reference is a separate tree, while
    // the next lines check that it holds the same values.
    EXPECT_FALSE(presets.referenceTree == state);
    EXPECT_EQ(presets.referenceTree[PresetProperty::presetName].toString(), "Fun-key");
    EXPECT_EQ(entryValue(presets.referenceTree, "octave"), "-2.00");
    EXPECT_EQ(entryValue(presets.referenceTree, "glideBend"), "-0.97");
}

TEST_F(PresetManagerTest, ReloadingTheCurrentPresetReplacesTheTreeAgain)
{
    auto& presets = makeManager();
    presets.loadPreset("Brassy", 5);
    // Moving filterFreq away from the preset first proves that the reload restores the preset's 50
    // rather than keeping 10.
    setParameter(processor, Param::filterFreq, 10.0f);

    RedirectCounter counter;
    processor.apvts.state.addListener(&counter);
    presets.loadPreset("Brassy", 5);
    processor.apvts.state.removeListener(&counter);

    // Exactly one redirect shows that the whole state tree was replaced once, even though the
    // preset was already current.
    EXPECT_EQ(counter.redirects, 1);
    EXPECT_EQ(presetName(), "Brassy");
    EXPECT_EQ(parameterValue(processor, Param::filterFreq), 50.0f);
}

TEST_F(PresetManagerTest, FactoryValuesNearZeroAreWrittenAsPlainZero)
{
    // A factory preset built from the defaults, with two values so small that two-decimal text
    // could show a minus sign, as in "-0.00".
    Preset tiny{ "Tiny", true, Param::defaultValues() };
    tiny.values[Param::glideBend] = -1.0e-7f;
    tiny.values[Param::oscFine] = 4.0e-7f;
    // This constructor is given no personal folder.
    Service::PresetManager presets(processor.apvts, { tiny }, folder);
    presets.loadPreset("Tiny", 0);

    EXPECT_EQ(entryValue(processor.apvts.state, "glideBend"), "0.00");
    EXPECT_EQ(entryValue(processor.apvts.state, "oscFine"), "0.00");
}

TEST_F(PresetManagerTest, AnEmptyNameChangesNothing)
{
    auto& presets = makeManager();
    const auto stateBefore = processor.apvts.state;
    // Neither a factory position nor a user position makes an empty name load anything.
    presets.loadPreset("", 0);
    presets.loadPreset("", userPosition(2));
    // Identity comparison: the processor still holds the same tree object, and the name stays
    // "Init", the name a fresh processor starts with.
    EXPECT_TRUE(processor.apvts.state == stateBefore);
    EXPECT_EQ(presetName(), "Init");
}

// A user preset that cannot be loaded leaves the parameters and the tree as they were
// and the current name empty.
TEST_F(PresetManagerTest, AnUnloadableUserPresetKeepsTheParametersAndEmptiesTheName)
{
    auto& presets = makeManager();
    // Each file below holds something the loader must refuse: text that is not XML, nothing at
    // all, a valid document wrapped in another root, a self-referencing entity, a root other than
    // Parameters, more than 8 MiB of attribute text, and 100000 levels of nesting.
    writeFile("Not XML.preset", "not <an> XML document");
    writeFile("Empty.preset", "");
    writeFile("Wrapped.preset", "<PLUGIN version=\"1.2\">" + presetDocument("Wrapped", 12.0f) + "</PLUGIN>");
    writeFile("Recursive Entity.preset", "<!DOCTYPE Parameters [<!ENTITY a \"&a;\">]><Parameters presetName=\"&a;\"/>");
    writeFile("Other Root.preset",
              "<Settings presetName=\"Other Root\"><PARAM id=\"filterFreq\" value=\"1\"/></Settings>");
    writeFile("Too Large.preset",
              presetDocument("Too Large", 12.0f)
                  .replace("<Parameters",
                           "<Parameters padding=\"" + juce::String::repeatedString("x", 8 * 1024 * 1024) + "\""));
    writeFile("Too Deep.preset",
              presetDocument("Too Deep", 12.0f)
                  .replace("</Parameters>", juce::String::repeatedString("<a>", 100000) +
                                                juce::String::repeatedString("</a>", 100000) + "</Parameters>"));
    // A directory with a preset's file name, and a valid preset one level above the folder,
    // reached below through a relative and an absolute name.
    ASSERT_TRUE(folder.getChildFile("Folder.preset").createDirectory());
    ASSERT_TRUE(root.getChildFile("Outside.preset").replaceWithText(presetDocument("Outside", 12.0f)));

    const juce::StringArray names{ "Missing",
                                   "Not XML",
                                   "Empty",
                                   "Wrapped",
                                   "Recursive Entity",
                                   "Other Root",
                                   "Too Large",
                                   "Too Deep",
                                   "Folder",
                                   "../Outside",
                                   root.getChildFile("Outside").getFullPathName() };
    for (const auto& name : names)
    {
        SCOPED_TRACE(name);
        // The state is reset on each pass because the previous failed load emptied the name.
        setParameter(processor, Param::filterFreq, 42.0f);
        processor.apvts.state.setProperty(PresetProperty::presetName, "Before", nullptr);
        const auto stateBefore = processor.apvts.state;

        presets.loadPreset(name, userPosition(2));

        // The tree object is the same one, and filterFreq keeps 42, yet the name property on it
        // has been cleared.
        EXPECT_TRUE(processor.apvts.state == stateBefore);
        EXPECT_EQ(presetName(), "");
        EXPECT_EQ(presets.getCurrentPreset(), "");
        EXPECT_EQ(parameterValue(processor, Param::filterFreq), 42.0f);
    }
}

TEST_F(PresetManagerTest, AUserPresetLoadsWholeUnderItsFileName)
{
    auto& presets = makeManager();
    setParameter(processor, Param::oscTune, 5.0f);
    auto document = juce::parseXML(presetDocument("Stored Name", 12.3f));
    // oscTune is removed from the file after being set to 5, so the load must reset parameters the
    // file omits to their defaults.
    document->removeChildElement(document->getChildByAttribute("id", "oscTune"), true);
    ASSERT_TRUE(document->writeTo(folder.getChildFile("Warm Pad.preset")));
    presets.loadPreset("Brassy", 5);
    const auto reference = presets.referenceTree;

    // The file stores "Stored Name", but the file name wins; a user load also leaves the reference
    // tree from the earlier Brassy load unchanged.
    presets.loadPreset("Warm Pad", userPosition(1));

    EXPECT_EQ(presetName(), "Warm Pad");
    EXPECT_EQ(presets.getCurrentPreset(), "Warm Pad");
    EXPECT_NEAR(parameterValue(processor, Param::filterFreq), 12.3f, 1.0e-4f);
    EXPECT_EQ(parameterValue(processor, Param::oscTune), Param::table[Param::oscTune].defaultValue);
    EXPECT_TRUE(presets.referenceTree == reference);
}

TEST_F(PresetManagerTest, ListsTheFactoryPresetsTheLibraryThenThePresetFilesByName)
{
    auto& presets = makeManager();
    // Only regular files ending in ".preset" count: the text file, the backup and the directory
    // are skipped, and names that match built-in presets still appear as user entries.
    for (const auto* file : { "b.preset", "B.preset", "apple.preset", "A.preset", "Init.preset", "Deep Sub.preset",
                              "notes.txt", "A.preset.bak" })
        writeFile(file, presetDocument("x", 1.0f));
    ASSERT_TRUE(folder.getChildFile("Sub.preset").createDirectory());

    // Sorted without regard to case, with the upper-case spelling first on a tie: "A" before
    // "apple", "B" before "b".
    const juce::StringArray user{ "A", "apple", "B", "b", "Deep Sub", "Init" };
    auto expected = builtInNames();
    expected.addArray(user);
    EXPECT_EQ(presets.getUserPresets(), user);
    EXPECT_EQ(presets.getAllPresets(), expected);

    const auto list = presets.getPresetList();
    ASSERT_EQ(list.size(), static_cast<size_t>(expected.size()));
    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto position = static_cast<int>(i);
        // Positions 0 to 9 are factory, then library up to the built-in count, then user; only
        // user entries have an empty category.
        const auto kind = position < factoryNames.size()     ? Service::PresetManager::Kind::factory
                          : position < builtInNames().size() ? Service::PresetManager::Kind::library
                                                             : Service::PresetManager::Kind::user;
        EXPECT_EQ(list[i].kind, kind) << list[i].name;
        EXPECT_EQ(list[i].category.isEmpty(), kind == Service::PresetManager::Kind::user) << list[i].name;
    }
    EXPECT_EQ(list[1].category, "Lead");
    // Position 10 is the first library sound, which carries its category and description into the
    // list.
    EXPECT_EQ(list[10].category, SoundLibrary::sounds().front().category);
    EXPECT_EQ(list[10].description, SoundLibrary::sounds().front().description);
}

TEST_F(PresetManagerTest, ALibrarySoundLoadsAsAFactoryPresetDoesUnderItsOwnType)
{
    auto& presets = makeManager();
    const auto& sounds = SoundLibrary::sounds();
    // A sound from the middle of the library; its list position is 10 plus its index.
    const size_t index = sounds.size() / 2;
    const auto& sound = sounds[index];
    const int position = factoryNames.size() + static_cast<int>(index);
    // tuning and outputLevel are moved first, so the loop below proves that the load sets every
    // parameter from the sound.
    setParameter(processor, Param::tuning, 50.0f);
    setParameter(processor, Param::outputLevel, -6.0f);

    presets.loadPreset(sound.name, position);

    const auto& state = processor.apvts.state;
    EXPECT_EQ(presets.getCurrentPreset(), sound.name);
    // Type "2" marks a library sound, against "0" for a factory preset.
    EXPECT_EQ(state[PresetProperty::presetType].toString(), "2");
    EXPECT_EQ(state[PresetProperty::presetIndex].toString(), juce::String(position));
    EXPECT_EQ(state[PresetProperty::presetParamsDidChange].toString(), "0");
    ASSERT_TRUE(presets.referenceTree.isValid());
    for (int i = 0; i < Param::count; ++i)
    {
        const auto* id = Param::table[static_cast<size_t>(i)].id;
        const auto value = sound.values[static_cast<size_t>(i)];
        EXPECT_NEAR(parameterValue(processor, static_cast<Param::Index>(i)), value, 1.0e-4f) << id;
        // Each entry's text must match factoryValueText for the sound's value, and the reference
        // tree must hold the same text.
        EXPECT_EQ(entryValue(state, id), PresetDocument::factoryValueText(value)) << id;
        EXPECT_EQ(entryValue(presets.referenceTree, id), entryValue(state, id)) << id;
    }
    EXPECT_FALSE(presets.savePreset(sound.name));
    EXPECT_TRUE(presets.isBuiltInPresetName(sound.name));
    // The built-in name check compares case-sensitively, so the lowered name is not treated as
    // built-in.
    EXPECT_FALSE(presets.isBuiltInPresetName(sound.name.toLowerCase()));
}

TEST_F(PresetManagerTest, SteppingCrossesTheLibraryIntoTheUserPresetsAndWrapsAround)
{
    auto& presets = makeManager();
    // Written in reverse order; sorting puts "User One" second to last and "User Two" last.
    writeFile("User Two.preset", presetDocument("User Two", 20.0f));
    writeFile("User One.preset", presetDocument("User One", 10.0f));
    const auto all = presets.getAllPresets();
    const int last = all.size() - 1;
    ASSERT_EQ(all[last - 1], "User One");

    presets.loadPreset("Formant", 9);
    // Stepping from the last factory preset (9) moves into the first library sound (10).
    EXPECT_EQ(presets.loadNextPreset(), 10);
    EXPECT_EQ(presets.getCurrentPreset(), SoundLibrary::sounds().front().name);

    // Starts at the last library sound and steps into the user presets, wraps from last to 0, then
    // walks back the same way.
    presets.loadPreset(all[last - 2], last - 2);
    const std::vector<std::pair<bool, int>> steps{ { true, last - 1 }, { true, last },      { true, 0 },
                                                   { false, last },    { false, last - 1 }, { false, last - 2 } };
    for (const auto& [forward, expected] : steps)
    {
        const int position = forward ? presets.loadNextPreset() : presets.loadPreviousPreset();
        EXPECT_EQ(position, expected);
        EXPECT_EQ(presets.getCurrentPreset(), all[expected]);
    }

    // An unknown position of -1 sends "next" to position 0 and "previous" to the last position.
    presets.loadPreset("Missing", -1);
    EXPECT_EQ(presets.loadNextPreset(), 0);
    presets.loadPreset("Missing", -1);
    EXPECT_EQ(presets.loadPreviousPreset(), last);
    EXPECT_EQ(presets.getCurrentPreset(), all[last]);
}

TEST_F(PresetManagerTest, WithoutAFolderTheFactoryPresetsAndTheLibraryAreListedAndSavesGoElsewhere)
{
    // A plain file stands where the folder's parent should be, so the shared folder cannot be
    // created.
    ASSERT_TRUE(root.getChildFile("File").replaceWithText("in the way"));
    auto& presets = makeManager(root.getChildFile("File").getChildFile("Presets"));

    const auto all = builtInNames();
    EXPECT_EQ(presets.getAllPresets(), all);
    // Stepping wraps within the built-in entries alone, and the save lands in the personal folder
    // instead.
    presets.loadPreset(all[all.size() - 1], all.size() - 1);
    EXPECT_EQ(presets.loadNextPreset(), 0);
    EXPECT_EQ(presets.getCurrentPreset(), "Init");
    EXPECT_EQ(presets.loadPreviousPreset(), all.size() - 1);
    EXPECT_EQ(presets.getCurrentPreset(), all[all.size() - 1]);
    EXPECT_TRUE(presets.savePreset("Elsewhere"));
    EXPECT_TRUE(personalFolder.getChildFile("Elsewhere.preset").existsAsFile());
}

TEST_F(PresetManagerTest, PresetNamesMustMakeAPlainFileName)
{
    // 39 bytes is the longest accepted name; the fortieth character in the next list makes it too
    // long.
    for (const auto* name : { "My Lead", "a", "Pad (soft) #2", "Ünïcödé", "123456789012345678901234567890123456789" })
        EXPECT_TRUE(Service::PresetManager::isValidPresetName(juce::String::fromUTF8(name))) << name;

    // Refused are empty names, path separators, "..", a leading dot, leading or trailing spaces,
    // control characters and the characters : * ? " < > |.
    for (const auto* name : { "", "1234567890123456789012345678901234567890", "a/b", "a\\b", "..", "a..b", ".hidden",
                              " padded", "padded ", "tab\there", "bell\a", "x:y", "a*b", "a?b", "a\"b", "<a>", "a|b" })
        EXPECT_FALSE(Service::PresetManager::isValidPresetName(name)) << name;

    // 20 two-byte characters do not fit the 39 bytes of a preset name.
    EXPECT_FALSE(
        Service::PresetManager::isValidPresetName(juce::String::repeatedString(juce::String::fromUTF8("ü"), 20)));
}

TEST_F(PresetManagerTest, ASavedPresetIsWrittenWholeAndLoadsBack)
{
    auto& presets = makeManager();
    // Saving twice under one name must overwrite, leaving one entry in the folder and no temporary
    // file.
    setParameter(processor, Param::filterFreq, 33.3f);
    ASSERT_TRUE(presets.savePreset("My Sound"));
    setParameter(processor, Param::filterFreq, 50.0f);
    ASSERT_TRUE(presets.savePreset("My Sound"));

    EXPECT_EQ(
        folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no).size(),
        1);
    const auto document = juce::parseXML(folder.getChildFile("My Sound.preset"));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->getTagName(), "Parameters");
    EXPECT_EQ(document->getStringAttribute(PresetProperty::presetName), "My Sound");
    // Saving writes a file but does not rename the current preset.
    EXPECT_EQ(presetName(), "Init");

    setParameter(processor, Param::filterFreq, 80.0f);
    // A user preset loads by name even with a position of -1.
    presets.loadPreset("My Sound", -1);
    EXPECT_EQ(parameterValue(processor, Param::filterFreq), 50.0f);
    EXPECT_EQ(presetName(), "My Sound");
}

TEST_F(PresetManagerTest, SavingRefusesBadNamesAndBuiltInNames)
{
    auto& presets = makeManager();
    for (const auto* name : { "", "../Escape", "Init", "Formant", "Deep Sub" })
        EXPECT_FALSE(presets.savePreset(name)) << name;
    // No refused name writes anything, either in the folder or one level up.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ(root.getNumberOfChildFiles(juce::File::findFiles), 0);
}

TEST_F(PresetManagerTest, DeletingRemovesOnlyAPresetFileInTheFolder)
{
    auto& presets = makeManager();
    writeFile("Old.preset", presetDocument("Old", 1.0f));
    ASSERT_TRUE(root.getChildFile("Outside.preset").replaceWithText("keep"));

    // The first delete succeeds; the second finds no file, and a relative name reaching above the
    // folder is refused.
    EXPECT_TRUE(presets.deletePreset("Old"));
    EXPECT_FALSE(folder.getChildFile("Old.preset").exists());
    EXPECT_FALSE(presets.deletePreset("Old"));
    EXPECT_FALSE(presets.deletePreset("../Outside"));
    EXPECT_TRUE(root.getChildFile("Outside.preset").exists());
    EXPECT_EQ(presetName(), "Init");
}

// A preset file's values are read as a saved state's are: a huge exponent is out of
// range, and the loaded tree, and a preset saved from it, hold the clamped number.
TEST_F(PresetManagerTest, AUserPresetsValuesAreReadStrictly)
{
    auto& presets = makeManager();
    auto document = juce::parseXML(presetDocument("Huge", 12.0f));
    // filterFreq receives a huge positive exponent, filterReso a huge negative one, and oscTune
    // hexadecimal text.
    document->getChildByAttribute("id", "filterFreq")->setAttribute("value", "15.0333e3080000000000");
    document->getChildByAttribute("id", "filterReso")->setAttribute("value", "-1e4294967297");
    document->getChildByAttribute("id", "oscTune")->setAttribute("value", "0x10");
    ASSERT_TRUE(document->writeTo(folder.getChildFile("Huge.preset")));

    presets.loadPreset("Huge", -1);

    // The huge values become 100 and 0, and the hexadecimal text is not read as a number, so
    // oscTune falls back to its default.
    EXPECT_EQ(parameterValue(processor, Param::filterFreq), 100.0f);
    EXPECT_EQ(parameterValue(processor, Param::filterReso), 0.0f);
    EXPECT_EQ(parameterValue(processor, Param::oscTune), Param::table[Param::oscTune].defaultValue);
    ASSERT_TRUE(presets.savePreset("Saved Again"));
    const auto saved = juce::parseXML(folder.getChildFile("Saved Again.preset"));
    ASSERT_NE(saved, nullptr);
    // Saved values use one decimal ("100.0"), unlike the two decimals of factory value text.
    EXPECT_EQ(saved->getChildByAttribute("id", "filterFreq")->getStringAttribute("value"), "100.0");
    EXPECT_EQ(saved->getChildByAttribute("id", "filterReso")->getStringAttribute("value"), "0.0");
    EXPECT_EQ(saved->getChildByAttribute("id", "oscTune")->getStringAttribute("value"), "-12.0");
}
