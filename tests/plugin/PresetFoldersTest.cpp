#include "presets/PresetFolders.h"
#include "presets/PresetManager.h"
#include "presets/SoundList.h"
#include "tests/plugin/PresetTestSupport.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>

namespace
{
// A shared and a personal preset folder in a fresh temporary folder, and a manager over
// a processor's tree that uses them. Made read-only folders are made writable again at
// the end, so that they can be removed.
class PresetFoldersTest : public testing::Test
{
protected:
    PresetFoldersTest() { root.createDirectory(); }

    ~PresetFoldersTest() override
    {
        manager.reset();
        for (const auto& folder : { root, shared, shared.getParentDirectory() })
            if (folder.isDirectory())
                folder.setReadOnly(false);
        root.deleteRecursively();
    }

    Service::PresetManager& makeManager()
    {
        manager = std::make_unique<Service::PresetManager>(processor.apvts, processor.factoryPresets, shared, personal);
        return *manager;
    }

    // A preset file in a folder, holding the current parameters with filterFreq at `value`.
    void writePreset(const juce::File& folder, const juce::String& name, float value)
    {
        setParameter(processor, Param::filterFreq, value);
        ASSERT_TRUE(folder.createDirectory());
        ASSERT_TRUE(folder.getChildFile(name + ".preset").replaceWithText(processor.apvts.copyState().toXmlString()));
    }

    // Saves the current parameters as `name` and checks that it went into `expectedFolder`,
    // is listed as living there and loads back from there.
    void expectSavedInto(const juce::File& expectedFolder, const juce::String& name)
    {
        setParameter(processor, Param::filterFreq, 42.0f);
        ASSERT_TRUE(manager->savePreset(name));
        EXPECT_TRUE(expectedFolder.getChildFile(name + ".preset").existsAsFile());
        EXPECT_EQ(manager->getPresetFile(name), expectedFolder.getChildFile(name + ".preset"));

        const auto sounds = listSounds(*manager);
        const auto found =
            std::find_if(sounds.begin(), sounds.end(), [&name](const Sound& sound) { return sound.name == name; });
        ASSERT_NE(found, sounds.end());
        EXPECT_EQ(found->location, expectedFolder.getFullPathName());

        setParameter(processor, Param::filterFreq, 1.0f);
        manager->loadPreset(name, found->position);
        EXPECT_EQ(manager->getCurrentPreset(), name);
        EXPECT_EQ(parameterValue(processor, Param::filterFreq), 42.0f);
    }

    NuboAudioProcessor processor;
    const juce::File root =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("nubo-folders", "", false);
    const juce::File shared = root.getChildFile("opt").getChildFile("Nubo");
    const juce::File personal = root.getChildFile("home").getChildFile("Nubo");
    std::unique_ptr<Service::PresetManager> manager;
};

// What happens to the shared folder before the manager is made and after it was.
struct Situation
{
    const char* name;
    std::function<void(const juce::File&shared)> before, since;
    bool savesIntoTheSharedFolder;
};

const auto nothing = [](const juce::File&) {};
} // namespace

TEST(PresetFolderLocations, TheSharedDocumentsFolderAndTheUsersDataFolder)
{
    EXPECT_EQ(PresetFolders::defaultShared(), juce::File("/opt/Ostrel/Presets/Nubo"));

    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    const std::pair<const char*, juce::File> cases[] = {
        { "/tmp/elsewhere", juce::File("/tmp/elsewhere/Ostrel/Presets/Nubo") },
        { nullptr, home.getChildFile(".local/share/Ostrel/Presets/Nubo") },
        { "", home.getChildFile(".local/share/Ostrel/Presets/Nubo") },
        { "relative/path", home.getChildFile(".local/share/Ostrel/Presets/Nubo") },
    };
    for (const auto& [value, expected] : cases)
    {
        SCOPED_TRACE(value != nullptr ? value : "(unset)");
        const ScopedEnvironment environment("XDG_DATA_HOME", value);
        EXPECT_EQ(PresetFolders::defaultPersonal(), expected);
    }
}

// The shared folder takes every save it can, made again when it was removed; where it
// can't be made, the save goes to the personal folder.
TEST_F(PresetFoldersTest, SavesGoToTheSharedFolderWhereverItCanBeWritten)
{
    const Situation situations[] = {
        { "writable", nothing, nothing, true },
        { "removed since", nothing, [](const juce::File& folder) { ASSERT_TRUE(folder.deleteRecursively()); }, true },
        { "a file in its place", nothing,
          [](const juce::File& folder)
          {
              ASSERT_TRUE(folder.deleteRecursively());
              ASSERT_TRUE(folder.replaceWithText("not a folder"));
          },
          false },
    };
    for (const auto& situation : situations)
    {
        SCOPED_TRACE(situation.name);
        ASSERT_TRUE(root.deleteRecursively());
        situation.before(shared);
        makeManager();
        situation.since(shared);
        expectSavedInto(situation.savesIntoTheSharedFolder ? shared : personal, "Mine");
    }
}

// Root writes anywhere: only a normal user meets a folder it can't write, which the test
// Presets.SaveWithoutRoot runs this as.
TEST_F(PresetFoldersTest, WithoutRootAReadOnlyOrVanishedSharedFolderSavesIntoThePersonalOne)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root can write to any folder; Presets.SaveWithoutRoot runs this as a normal user";

    const Situation situations[] = {
        { "read-only from the start", [](const juce::File& folder) { ASSERT_TRUE(folder.setReadOnly(true)); }, nothing,
          false },
        { "turned read-only since", nothing, [](const juce::File& folder) { ASSERT_TRUE(folder.setReadOnly(true)); },
          false },
        { "removed since, below a read-only folder", nothing,
          [](const juce::File& folder)
          {
              ASSERT_TRUE(folder.deleteRecursively());
              ASSERT_TRUE(folder.getParentDirectory().setReadOnly(true));
          },
          false },
    };
    for (const auto& situation : situations)
    {
        SCOPED_TRACE(situation.name);
        for (const auto& folder : { shared, shared.getParentDirectory() })
            if (folder.isDirectory())
                folder.setReadOnly(false);
        ASSERT_TRUE(root.deleteRecursively());
        ASSERT_TRUE(shared.createDirectory());
        situation.before(shared);
        makeManager();
        situation.since(shared);
        expectSavedInto(personal, "Mine");
        EXPECT_FALSE(shared.getChildFile("Mine.preset").exists());
    }
}

// Both folders are listed, the shared one first, each sorted by name; a personal preset
// hides a shared one of the same name for loading, saving and deleting, and deleting it
// shows the shared one.
TEST_F(PresetFoldersTest, APersonalPresetHidesASharedOneOfTheSameName)
{
    writePreset(shared, "Pad", 10.0f);
    writePreset(shared, "keys", 11.0f);
    writePreset(personal, "Pad", 20.0f);
    writePreset(personal, "Alone", 21.0f);
    auto& presets = makeManager();

    EXPECT_EQ(presets.getUserPresets(), juce::StringArray({ "keys", "Alone", "Pad" }));
    const auto list = presets.getPresetList();
    const auto userEntry = [&list](int n) { return list[list.size() - 3 + static_cast<size_t>(n)]; };
    EXPECT_EQ(userEntry(0).folder, shared);
    EXPECT_EQ(userEntry(1).folder, personal);
    EXPECT_EQ(userEntry(2).folder, personal);

    presets.loadPreset("Pad", -1);
    EXPECT_EQ(parameterValue(processor, Param::filterFreq), 20.0f);

    setParameter(processor, Param::filterFreq, 30.0f);
    ASSERT_TRUE(presets.savePreset("Pad"));
    setParameter(processor, Param::filterFreq, 1.0f);
    presets.loadPreset("Pad", -1);
    EXPECT_EQ(parameterValue(processor, Param::filterFreq), 30.0f) << "saving replaced the preset the list shows";

    EXPECT_TRUE(presets.deletePreset("Pad"));
    EXPECT_FALSE(personal.getChildFile("Pad.preset").exists());
    EXPECT_EQ(presets.getUserPresets(), juce::StringArray({ "keys", "Pad", "Alone" }));
    presets.loadPreset("Pad", -1);
    EXPECT_EQ(parameterValue(processor, Param::filterFreq), 10.0f) << "the shared preset was left as it was";
}

// A name is a file name, whatever a path would make of it: a leading "~" is not the home
// folder.
TEST_F(PresetFoldersTest, ANameBeginningWithATildeIsSavedLoadedAndDeletedByItsLiteralName)
{
    auto& presets = makeManager();
    for (const juce::String name : { "~", "~Mine", "~~ Pad" })
    {
        SCOPED_TRACE(name);
        const juce::File literal(shared.getFullPathName() + "/" + name + ".preset");
        setParameter(processor, Param::filterFreq, 42.0f);
        ASSERT_TRUE(presets.savePreset(name));
        EXPECT_TRUE(literal.existsAsFile());
        EXPECT_TRUE(presets.getUserPresets().contains(name));

        setParameter(processor, Param::filterFreq, 1.0f);
        presets.loadPreset(name, -1);
        EXPECT_EQ(parameterValue(processor, Param::filterFreq), 42.0f);
        EXPECT_TRUE(presets.deletePreset(name));
        EXPECT_FALSE(literal.exists());
    }
}
