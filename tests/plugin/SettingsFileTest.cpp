/*
 * Tests SettingsFile, which keeps a list of favourite sounds and the program change switch in an
 * XML file. The tests cover where the file lives by default, whether values survive being read by
 * a new object, and whether two objects on one file merge their changes. They also cover how
 * broken or hand-written files read, and how a folder that cannot be created fails. Each test
 * works in its own temporary folder, so no test reads another's file.
 */
#include "state/SettingsFile.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Gives a test a fresh folder under the system's temporary directory, made on construction and
// deleted with everything in it on destruction. getNonexistentChildFile picks a name not yet
// taken, so parallel or repeated runs do not share a folder.
struct TemporaryFolder
{
    TemporaryFolder() { folder.createDirectory(); }
    ~TemporaryFolder() { folder.deleteRecursively(); }

    // A member initialiser runs before the constructor body, so the path is already set when
    // createDirectory is called.
    const juce::File folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("nubo-settings", "", false);
};
} // namespace

TEST(SettingsFile, LivesInTheConfigurationFolderOfTheUser)
{
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    // Only an absolute XDG_CONFIG_HOME is used. Unset, empty and relative values all fall back to
    // .config under the home folder, and Nubo/settings.xml is appended in every case.
    const std::pair<const char*, juce::File> cases[] = {
        { "/tmp/elsewhere", juce::File("/tmp/elsewhere/Nubo/settings.xml") },
        { nullptr, home.getChildFile(".config/Nubo/settings.xml") },
        { "", home.getChildFile(".config/Nubo/settings.xml") },
        { "relative/path", home.getChildFile(".config/Nubo/settings.xml") },
    };
    for (const auto& [value, expected] : cases)
    {
        // SCOPED_TRACE cannot take a null pointer, so the unset case gets a label of its own.
        SCOPED_TRACE(value != nullptr ? value : "(unset)");
        const ScopedEnvironment environment("XDG_CONFIG_HOME", value);
        EXPECT_EQ(SettingsFile::defaultFile(), expected);
    }
}

TEST(SettingsFile, StarsAndTheSwitchSurviveANewReaderAndCreateTheFolder)
{
    TemporaryFolder temporary;
    // The Nubo subfolder does not exist yet; the first successful change is expected to create it.
    const SettingsFile settings(temporary.folder.getChildFile("Nubo/settings.xml"));
    EXPECT_TRUE(settings.getFavourites().isEmpty());
    EXPECT_FALSE(settings.programChangeSelectsSounds());

    EXPECT_TRUE(settings.setFavourite("Bright Lead", true));
    EXPECT_TRUE(settings.setFavourite("Fun-key", true));
    // Starring a sound already starred still reports success, and later reads list it only once.
    EXPECT_TRUE(settings.setFavourite("Bright Lead", true)); // starring twice keeps one star
    EXPECT_TRUE(settings.setProgramChangeSelectsSounds(true));
    EXPECT_TRUE(settings.setFavourite("Fun-key", false));

    // A second object on the same path sees the values only if they reached the disk, not just the
    // first object's memory.
    const SettingsFile later(settings.getFile());
    EXPECT_EQ(later.getFavourites(), juce::StringArray("Bright Lead"));
    EXPECT_TRUE(later.programChangeSelectsSounds());
    // Exactly one entry in Nubo means settings.xml alone, so nothing used while writing is left
    // next to it.
    EXPECT_EQ(temporary.folder.getChildFile("Nubo").getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1)
        << "no temporary file is left behind";
}

// Each change reads the file again, so two instances starring different sounds keep both.
TEST(SettingsFile, TwoInstancesKeepEachOthersChanges)
{
    TemporaryFolder temporary;
    const auto location = temporary.folder.getChildFile("settings.xml");
    const SettingsFile first(location), second(location);

    first.setFavourite("Init", true);
    second.setFavourite("Formant", true);
    first.setProgramChangeSelectsSounds(true);
    // Because each change rereads the file, Formant from the second object is kept alongside Init
    // from the first. Removing Init through the second object then leaves only Formant, and the
    // switch set through the first is seen by the second.
    second.setFavourite("Init", false);

    EXPECT_EQ(first.getFavourites(), juce::StringArray("Formant"));
    EXPECT_TRUE(second.programChangeSelectsSounds());
}

TEST(SettingsFile, ABrokenFileReadsAsEmptyAndIsReplacedOnTheNextChange)
{
    // The same text as a whole file reads as Init starred, which the control at the end confirms.
    // The truncated case drops its last 9 characters, cutting into the closing tag.
    const std::string complete = "<NuboSettings programChangeSelectsSounds=\"1\"><Favourite name=\"Init\"/>"
                                 "</NuboSettings>";
    std::string deep;
    // 5000 opening tags with none closed.
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    const std::pair<const char*, std::string> cases[] = {
        { "empty", "" },
        { "truncated", complete.substr(0, complete.size() - 9) },
        { "junk", "\x01\x02 not xml at all <<<>>> &&& \xff\xfe" },
        { "another document", "<Parameters presetName=\"Init\"/>" },
        { "a comment smuggled in", "<NuboSettings><!-- x --><Favourite name=\"Init\"/></NuboSettings>" },
        { "nested far too deep", deep },
    };
    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE(what);
        TemporaryFolder temporary;
        const auto location = temporary.folder.getChildFile("settings.xml");
        ASSERT_TRUE(location.replaceWithData(text.data(), text.size()));
        const SettingsFile settings(location);

        EXPECT_TRUE(settings.getFavourites().isEmpty());
        EXPECT_FALSE(settings.programChangeSelectsSounds());

        // The first change on a broken file must succeed and overwrite it with a file that parses.
        EXPECT_TRUE(settings.setFavourite("Formant", true));
        EXPECT_EQ(settings.getFavourites(), juce::StringArray("Formant"));
        EXPECT_TRUE(juce::parseXML(location) != nullptr);
    }

    TemporaryFolder temporary;
    const auto location = temporary.folder.getChildFile("settings.xml");
    ASSERT_TRUE(location.replaceWithData(complete.data(), complete.size()));
    EXPECT_EQ(SettingsFile(location).getFavourites(), juce::StringArray("Init")) << "the complete file reads";
}

// A file written by hand may name a sound twice or not at all: each sound is a favourite
// once, in the order first starred.
TEST(SettingsFile, EachFavouriteIsListedOnceInTheOrderFirstStarred)
{
    // Holds Init, an empty name, a Favourite with no name, Formant and Init again. The expected
    // Init, Formant means nameless entries are dropped and the repeated Init is ignored.
    const std::string text = "<NuboSettings><Favourite name=\"Init\"/><Favourite name=\"\"/><Favourite/>"
                             "<Favourite name=\"Formant\"/><Favourite name=\"Init\"/></NuboSettings>";
    TemporaryFolder temporary;
    const auto location = temporary.folder.getChildFile("settings.xml");
    ASSERT_TRUE(location.replaceWithData(text.data(), text.size()));
    EXPECT_EQ(SettingsFile(location).getFavourites(), juce::StringArray("Init", "Formant"));
}

TEST(SettingsFile, AFolderThatCannotBeWrittenRefusesTheChangeWithoutHarm)
{
    TemporaryFolder temporary;
    const auto blocker = temporary.folder.getChildFile("not-a-folder");
    // A plain file sits where the settings folder would have to be created, so writing cannot
    // succeed.
    ASSERT_TRUE(blocker.replaceWithText("a file where the settings folder should be"));
    const SettingsFile settings(blocker.getChildFile("settings.xml"));

    // The change is refused with false, nothing is starred, and the blocking file keeps its text.
    EXPECT_FALSE(settings.setFavourite("Init", true));
    EXPECT_TRUE(settings.getFavourites().isEmpty());
    EXPECT_EQ(blocker.loadFileAsString(), "a file where the settings folder should be");
}
