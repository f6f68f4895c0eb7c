/*
 * Tests the preset panel: its combo box menu, item IDs, selection, the "*" mark for a changed
 * sound, the step buttons, the layout and the results of saving and deleting. The first fixture
 * builds the panel straight over a ProcessorWithPresetFolder and calls its methods directly. The
 * second opens the whole editor and drives the panel's dialogs through their buttons. IDs follow
 * the manager's list: factory presets take 1 to 10, library sounds continue from 11 in library
 * order, and user presets come after them, so the ID of an entry is its list position plus one.
 */
#include "ui/PresetPanel.h"
#include "presets/PresetProperties.h"
#include "tests/plugin/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Matches the "Factory" sub-menu, whose IDs run from 1 to 10.
constexpr int factoryCount = 10;

int libraryCount()
{
    return static_cast<int>(SoundLibrary::sounds().size());
}

// The box's item ID of the first user preset.
int firstUserId()
{
    // IDs are one-based, so with N library sounds the first user preset has ID 10 + N + 1; with 40
    // sounds that is 51.
    return factoryCount + libraryCount() + 1;
}

juce::String rootProperty(NuboAudioProcessor& processor, const juce::Identifier& property)
{
    return processor.apvts.state[property].toString();
}

// Reads the reference tree's value for the parameter through its ID in allParameterIDs, for
// comparing a changed value with the loaded preset.
float referenceValue(Service::PresetManager& manager, Param::Index index)
{
    const auto id = allParameterIDs[static_cast<size_t>(index)].getParamID();
    return static_cast<float>(manager.referenceTree.getChildWithProperty("id", id)["value"]);
}

// The items of one sub-menu of the preset box: (ID, text) pairs.
std::vector<std::pair<int, juce::String>> subMenuItems(juce::ComboBox& box, const juce::String& subMenuName)
{
    std::vector<std::pair<int, juce::String>> items;
    for (juce::PopupMenu::MenuItemIterator it(*box.getRootMenu()); it.next();)
        if (it.getItem().text == subMenuName && it.getItem().subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator sub(*it.getItem().subMenu); sub.next();)
                items.emplace_back(sub.getItem().itemID, sub.getItem().text);
    return items;
}

// The items of every category's sub-menu inside the "Library" sub-menu, in menu order.
std::vector<std::pair<juce::String, std::vector<std::pair<int, juce::String>>>> libraryItems(juce::ComboBox& box)
{
    std::vector<std::pair<juce::String, std::vector<std::pair<int, juce::String>>>> categories;
    for (juce::PopupMenu::MenuItemIterator it(*box.getRootMenu()); it.next();)
        if (it.getItem().text == "Library" && it.getItem().subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator category(*it.getItem().subMenu); category.next();)
            {
                categories.push_back({ category.getItem().text, {} });
                for (juce::PopupMenu::MenuItemIterator sound(*category.getItem().subMenu); sound.next();)
                    categories.back().second.emplace_back(sound.getItem().itemID, sound.getItem().text);
            }
    return categories;
}
} // namespace

class PresetPanelTest : public testing::Test
{
protected:
    PresetPanelTest() { openPanel(); }

    // The old panel is destroyed before the new one is built, so only one panel exists at a time;
    // the fixed size gives the layout that the bounds tests check.
    void openPanel()
    {
        panel.reset();
        panel = std::make_unique<PresetPanel>(fixture.manager(), processor.apvts, processor.editHistory);
        panel->setBounds(0, 0, 531, 113);
    }

    // sendNotificationSync runs the box's selection handler before the call returns, so the preset
    // is loaded at once.
    void loadFromBox(int id) { panel->presetList.setSelectedId(id, juce::sendNotificationSync); }

    void saveUserPreset(const juce::String& name) { ASSERT_TRUE(fixture.manager().savePreset(name)); }

    juce::String shownText() const { return panel->presetList.getText(); }

    ProcessorWithPresetFolder fixture;
    NuboAudioProcessor& processor = fixture.processor;
    std::unique_ptr<PresetPanel> panel;
};

TEST_F(PresetPanelTest, AFreshInstanceShowsInitUnmarkedAndTheVersionLine)
{
    EXPECT_EQ(shownText(), "Init");
    EXPECT_EQ(panel->presetList.getSelectedId(), 1);
    EXPECT_EQ(rootProperty(processor, PresetProperty::presetParamsDidChange), "0");

    // The snapshot makes the panel paint, which is what fills versionText.
    panel->createComponentSnapshot(panel->getLocalBounds());
    EXPECT_EQ(panel->versionText, " v.1.0.0  ");
}

TEST_F(PresetPanelTest, TheBoxListsFactoryLibraryByCategoryThenUserPresetsWithContinuingIds)
{
    // Saved before the panel opens again, because the menu is built when the panel is made; "Mine"
    // sorts before "Other".
    saveUserPreset("Other");
    saveUserPreset("Mine");
    openPanel();

    const auto factory = subMenuItems(panel->presetList, "Factory");
    ASSERT_EQ(factory.size(), static_cast<size_t>(factoryCount));
    EXPECT_EQ(factory.front(), std::make_pair(1, juce::String("Init")));
    EXPECT_EQ(factory.back(), std::make_pair(10, juce::String("Formant")));

    int id = factoryCount + 1;
    juce::StringArray categories;
    for (const auto& [category, items] : libraryItems(panel->presetList))
    {
        categories.add(category);
        for (const auto& item : items)
        {
            const auto& sound = SoundLibrary::sounds()[static_cast<size_t>(id - factoryCount - 1)];
            EXPECT_EQ(item, std::make_pair(id++, sound.name));
            EXPECT_EQ(sound.category, category);
        }
    }
    EXPECT_EQ(id, firstUserId());
    EXPECT_EQ(categories, SoundLibrary::categories());

    const auto user = subMenuItems(panel->presetList, "User");
    ASSERT_EQ(user.size(), 2u);
    EXPECT_EQ(user[0], std::make_pair(firstUserId(), juce::String("Mine")));
    EXPECT_EQ(user[1], std::make_pair(firstUserId() + 1, juce::String("Other")));
    // With two user presets the last ID is firstUserId() + 1, which is also the number of items in
    // the box.
    EXPECT_EQ(panel->presetList.getNumItems(), firstUserId() + 1);
}

TEST_F(PresetPanelTest, TheCurrentNameSelectsItsLastEntryOrElseTheFirst)
{
    // A user file named "Init" duplicates the factory name; the box then selects the later, user
    // entry.
    ASSERT_TRUE(fixture.manager().getPresetFile("Init").replaceWithText(processor.apvts.copyState().toXmlString()));
    const std::pair<const char*, int> cases[] = { { "Init", firstUserId() }, { "Formant", 10 }, { "Nowhere", 1 } };
    for (const auto& [name, id] : cases)
    {
        SCOPED_TRACE(name);
        // The panel is destroyed before the name is set, and the new panel reads the name when it
        // opens.
        panel.reset();
        processor.apvts.state.setProperty(PresetProperty::presetName, name, nullptr);
        openPanel();
        EXPECT_EQ(panel->presetList.getSelectedId(), id);
    }
}

TEST_F(PresetPanelTest, LongListsBreakIntoColumnsOfSeventeen)
{
    // Eighteen user presets, named with two-digit numbers so they sort in numeric order.
    for (int i = 1; i <= 18; ++i)
        saveUserPreset("User " + juce::String(i).paddedLeft('0', 2));
    openPanel();

    std::vector<int> breaks;
    for (juce::PopupMenu::MenuItemIterator it(*panel->presetList.getRootMenu(), true); it.next();)
        if (it.getItem().shouldBreakAfter)
            breaks.push_back(it.getItem().itemID);
    // Seventeen items per column means exactly one break, after the seventeenth user item at
    // firstUserId() + 16; the factory and library menus have none.
    EXPECT_EQ(breaks, std::vector<int>{ firstUserId() + 16 });
}

TEST_F(PresetPanelTest, APresetIsMarkedOnlyWhenAParameterLeavesTheFactoryValue)
{
    struct Case
    {
        const char* what;
        float offset;
        bool marked;
    };
    const Case cases[] = { { "within the tolerance", 5e-6f, false },
                           { "exactly the reference", 0.0f, false },
                           { "moved away", -7.5f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case loads Bright Lead again, so any mark from the previous case is gone before the
        // value changes.
        loadFromBox(2);
        ASSERT_EQ(shownText(), "Bright Lead");
        const float reference = referenceValue(fixture.manager(), Param::filterFreq);

        // An offset of 5e-6 is within the tolerance, an exact match leaves the value as it is, and
        // -7.5 marks the preset.
        setTreeValue(processor, Param::filterFreq, reference + c.offset);

        EXPECT_EQ(shownText(), c.marked ? "Bright Lead*" : "Bright Lead");
        EXPECT_EQ(rootProperty(processor, PresetProperty::presetParamsDidChange), c.marked ? "1" : "0");
    }
}

TEST_F(PresetPanelTest, TheMarkStaysWhenMovedBackAndAfterReopeningUntilTheNextLoad)
{
    loadFromBox(2);
    const float reference = referenceValue(fixture.manager(), Param::filterFreq);
    // Moving away and then back to the exact reference value still leaves the mark: once set, it
    // stays.
    setTreeValue(processor, Param::filterFreq, reference - 20.0f);
    setTreeValue(processor, Param::filterFreq, reference);
    EXPECT_EQ(shownText(), "Bright Lead*");

    // A new panel shows the mark too, taken from the flag stored in the state.
    openPanel();
    EXPECT_EQ(shownText(), "Bright Lead*");

    loadFromBox(1);
    EXPECT_EQ(shownText(), "Init");
    EXPECT_EQ(rootProperty(processor, PresetProperty::presetParamsDidChange), "0");
}

TEST_F(PresetPanelTest, SteppingWrapsAroundTheWholeList)
{
    saveUserPreset("Mine");
    openPanel();

    // triggerClick acts asynchronously, so pending messages are delivered before the result is
    // checked; "previous" from Init (ID 1) wraps to the last user preset.
    panel->previousPresetButton.triggerClick();
    deliverPendingMessages();
    EXPECT_EQ(shownText(), "Mine");
    EXPECT_EQ(panel->presetList.getSelectedId(), firstUserId());

    panel->nextPresetButton.triggerClick();
    deliverPendingMessages();
    EXPECT_EQ(shownText(), "Init");
    EXPECT_EQ(panel->presetList.getSelectedId(), 1);

    panel->nextPresetButton.triggerClick();
    deliverPendingMessages();
    EXPECT_EQ(shownText(), "Bright Lead");
}

TEST_F(PresetPanelTest, TheStepButtonsHaveBoundsInsideTheBar)
{
    // Each button must lie inside the panel, clear of the box, and be at least 20 pixels wide.
    for (auto* button :
         { &panel->previousPresetButton, &panel->nextPresetButton, &panel->deleteButton, &panel->saveButton })
    {
        SCOPED_TRACE(button->getButtonText().toStdString());
        EXPECT_TRUE(panel->getLocalBounds().contains(button->getBounds()));
        EXPECT_FALSE(button->getBounds().intersects(panel->presetList.getBounds()));
        EXPECT_GE(button->getWidth(), 20);
    }
    // In the 531-wide panel, Save ends flush at 481 + 50 = 531, and Delete ends at 426 + 50 = 476,
    // five pixels to its left.
    EXPECT_EQ(panel->saveButton.getBounds(), juce::Rectangle<int>(481, 83, 50, 20));
    EXPECT_EQ(panel->deleteButton.getBounds(), juce::Rectangle<int>(426, 83, 50, 20));
    EXPECT_FALSE(panel->previousPresetButton.getBounds().intersects(panel->nextPresetButton.getBounds()));
}

TEST_F(PresetPanelTest, SavingWritesTheCurrentSoundAndMakesItTheCurrentPreset)
{
    setTreeValue(processor, Param::filterFreq, 42.0f);

    // A false second argument means no replacement has been confirmed; the name is new here, so
    // the save goes ahead.
    EXPECT_EQ(panel->savePreset("My Lead", false), PresetPanel::SaveResult::saved);

    const auto file = fixture.folder.getChildFile("My Lead.preset");
    ASSERT_TRUE(file.existsAsFile());
    const auto saved = juce::ValueTree::fromXml(file.loadFileAsString());
    EXPECT_FLOAT_EQ(static_cast<float>(saved.getChildWithProperty("id", "filterFreq")["value"]), 42.0f);
    EXPECT_EQ(shownText(), "My Lead");
    EXPECT_EQ(panel->presetList.getSelectedId(), firstUserId());
    EXPECT_EQ(rootProperty(processor, PresetProperty::presetName), "My Lead");
    EXPECT_EQ(rootProperty(processor, PresetProperty::presetParamsDidChange), "0");
    // A successful save leaves no ".tmp" files in the folder.
    EXPECT_TRUE(fixture.folder.findChildFiles(juce::File::findFiles, false, "*.tmp").isEmpty());
}

TEST_F(PresetPanelTest, AnExistingUserPresetIsReplacedOnlyWhenConfirmed)
{
    const auto file = fixture.folder.getChildFile("Pad.preset");
    const auto savedFilterFreq = [&file]
    {
        const auto tree = juce::ValueTree::fromXml(file.loadFileAsString());
        return static_cast<float>(tree.getChildWithProperty("id", "filterFreq")["value"]);
    };
    setTreeValue(processor, Param::filterFreq, 10.0f);
    ASSERT_EQ(panel->savePreset("Pad", false), PresetPanel::SaveResult::saved);
    setTreeValue(processor, Param::filterFreq, 90.0f);

    // Without confirmation an existing file is kept and the call reports alreadyExists; confirming
    // replaces the file without adding a second menu entry.
    EXPECT_EQ(panel->savePreset("Pad", false), PresetPanel::SaveResult::alreadyExists);
    EXPECT_FLOAT_EQ(savedFilterFreq(), 10.0f);

    EXPECT_EQ(panel->savePreset("Pad", true), PresetPanel::SaveResult::saved);
    EXPECT_FLOAT_EQ(savedFilterFreq(), 90.0f);
    EXPECT_EQ(subMenuItems(panel->presetList, "User").size(), 1u);
}

TEST_F(PresetPanelTest, UnusableNamesAndFactoryNamesAreRefusedWithoutWritingAnything)
{
    struct Case
    {
        juce::String name;
        PresetPanel::SaveResult result;
    };
    // Library sound names are refused as factory names just as factory presets are; forty
    // characters is one too many.
    const Case cases[] = {
        { "", PresetPanel::SaveResult::invalidName },
        { "a/b", PresetPanel::SaveResult::invalidName },
        { "a\\b", PresetPanel::SaveResult::invalidName },
        { "..", PresetPanel::SaveResult::invalidName },
        { "../Escape", PresetPanel::SaveResult::invalidName },
        { "x..y", PresetPanel::SaveResult::invalidName },
        { "tab\there", PresetPanel::SaveResult::invalidName },
        { "line\nbreak", PresetPanel::SaveResult::invalidName },
        { "bell\x07", PresetPanel::SaveResult::invalidName },
        { "what?", PresetPanel::SaveResult::invalidName },
        { juce::String::repeatedString("x", 40), PresetPanel::SaveResult::invalidName },
        { "Init", PresetPanel::SaveResult::factoryName },
        { "Bright Lead", PresetPanel::SaveResult::factoryName },
        { SoundLibrary::sounds().back().name, PresetPanel::SaveResult::factoryName },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(panel->savePreset(c.name, true), c.result);
    }
    // Searched recursively: no refused name left any file or directory behind.
    EXPECT_TRUE(fixture.folder.findChildFiles(juce::File::findFilesAndDirectories, true).isEmpty());
    EXPECT_FALSE(fixture.root.getChildFile("Escape.preset").exists());
    EXPECT_EQ(shownText(), "Init");

    // Thirty-nine characters is the longest name accepted.
    EXPECT_EQ(panel->savePreset(juce::String::repeatedString("x", 39), false), PresetPanel::SaveResult::saved);
}

TEST_F(PresetPanelTest, DeletingRemovesOnlyUserPresetsAndKeepsTheSoundMarked)
{
    saveUserPreset("Mine");
    saveUserPreset("Other");
    openPanel();
    // Init, a factory preset, is current when the panel opens, so there is nothing to delete.
    EXPECT_EQ(panel->deleteCurrentPreset(), PresetPanel::DeleteResult::notAUserPreset);

    loadFromBox(firstUserId());
    // getItemText takes a zero-based index, so firstUserId() - 1 is the index of the first user
    // item, "Mine".
    const auto mine = panel->presetList.getItemText(firstUserId() - 1);
    setTreeValue(processor, Param::filterFreq, 33.0f);

    EXPECT_EQ(panel->deleteCurrentPreset(), PresetPanel::DeleteResult::deleted);

    EXPECT_FALSE(fixture.manager().getPresetFile(mine).exists());
    EXPECT_EQ(subMenuItems(panel->presetList, "User").size(), 1u);
    // After deletion the name stays shown and marked, with flag "1", and the changed value is
    // kept; a second delete is refused because the current name no longer matches a user preset.
    EXPECT_EQ(shownText(), mine + "*");
    EXPECT_EQ(rootProperty(processor, PresetProperty::presetParamsDidChange), "1");
    EXPECT_FLOAT_EQ(parameterValue(processor, Param::filterFreq), 33.0f);
    EXPECT_EQ(panel->deleteCurrentPreset(), PresetPanel::DeleteResult::notAUserPreset);
}

// Where the shared folder can't be made, the save goes to the personal folder; where
// neither can, it fails.
TEST_F(PresetPanelTest, AnUnwritableFolderSavesIntoThePersonalOneOrFails)
{
    const auto blocker = fixture.root.getChildFile("not-a-folder");
    ASSERT_TRUE(blocker.replaceWithText("a file where the preset folder should be"));
    // The shared folder would sit under a file, so it cannot be made, and the save must fall back
    // to the personal folder.
    fixture.usePresetFolders(blocker.getChildFile("Nubo"), fixture.personalFolder);
    openPanel();

    EXPECT_EQ(panel->savePreset("Kept", false), PresetPanel::SaveResult::saved);
    EXPECT_TRUE(fixture.personalFolder.getChildFile("Kept.preset").existsAsFile());
    EXPECT_EQ(shownText(), "Kept");
    EXPECT_EQ(subMenuItems(panel->presetList, "User"),
              (std::vector<std::pair<int, juce::String>>{ { firstUserId(), "Kept" } }));

    panel.reset();
    // Both folders now sit under the file, so neither can be made and the save reports
    // writeFailed.
    fixture.usePresetFolders(blocker.getChildFile("Nubo"), blocker.getChildFile("Personal"));
    openPanel();
    EXPECT_EQ(panel->savePreset("Lost", false), PresetPanel::SaveResult::writeFailed);
}

TEST_F(PresetPanelTest, AFolderRemovedWhileOpenIsMadeAgainBySaving)
{
    saveUserPreset("Before");
    // The folder is removed before the panel opens, so the panel starts with no user presets.
    ASSERT_TRUE(fixture.folder.deleteRecursively());
    openPanel();
    EXPECT_TRUE(subMenuItems(panel->presetList, "User").empty());

    EXPECT_EQ(panel->savePreset("After", false), PresetPanel::SaveResult::saved);
    EXPECT_TRUE(fixture.folder.getChildFile("After.preset").existsAsFile());
    EXPECT_EQ(subMenuItems(panel->presetList, "User"),
              (std::vector<std::pair<int, juce::String>>{ { firstUserId(), "After" } }));
}

TEST_F(PresetPanelTest, AFolderOfThousandsOfPresetsIsListedAndSteppedThrough)
{
    constexpr int userCount = 3000;
    saveUserPreset("Template");
    const auto text = fixture.folder.getChildFile("Template.preset").loadFileAsString();
    // 2999 copies of the template plus the template itself make 3000 user files.
    for (int i = 1; i < userCount; ++i)
        ASSERT_TRUE(fixture.folder.getChildFile("User " + juce::String(i) + ".preset").replaceWithText(text));
    openPanel();

    EXPECT_EQ(subMenuItems(panel->presetList, "User").size(), static_cast<size_t>(userCount));
    const auto names = fixture.manager().getAllPresets();
    const int last = names.size() - 1;
    // The first user position is firstUserId() - 1, so the last of 3000 is firstUserId() - 1 +
    // 2999, which is firstUserId() - 2 + 3000.
    EXPECT_EQ(last, firstUserId() - 2 + userCount);
    fixture.manager().loadPreset(names[last], last);
    EXPECT_EQ(fixture.manager().getCurrentPreset(), names[last]);
    EXPECT_EQ(fixture.manager().loadNextPreset(), 0);
    EXPECT_EQ(fixture.manager().loadPreviousPreset(), last);
}

// The buttons' dialogs, driven as a user would. They open inside the editor.
class PresetPanelDialogTest : public testing::Test
{
protected:
    // Destroying the editor and then delivering messages lets anything posted during teardown run
    // before the fixture is destroyed.
    ~PresetPanelDialogTest() override
    {
        editor.reset();
        deliverPendingMessages();
    }

    PresetPanel& openEditor()
    {
        editor = std::make_unique<NuboAudioProcessorEditor>(fixture.processor);
        return editor->view.presetPanel;
    }

    // The open dialog when it has this title and sits inside the editor, else null.
    EditorDialog* dialogTitled(const juce::String& title)
    {
        auto* dialog = editor->view.presetPanel.getOpenDialog();
        if (dialog == nullptr || dialog->getName() != title || dialog->getParentComponent() != editor.get() ||
            dialog->isOnDesktop())
            return nullptr;
        return dialog;
    }

    // The ASSERTs end only this helper; the click is acted on when the pending messages are
    // delivered.
    static void press(EditorDialog* dialog, const juce::String& buttonText)
    {
        ASSERT_NE(dialog, nullptr);
        auto* button = dialog->findButton(buttonText);
        ASSERT_NE(button, nullptr) << buttonText;
        button->triggerClick();
        deliverPendingMessages();
    }

    static void click(juce::Button& button)
    {
        button.triggerClick();
        deliverPendingMessages();
    }

    // Opens the Save dialog, types the name and presses "Save"; later prompts, such as a replace
    // question, are left open for the caller.
    void saveThroughDialog(const juce::String& typedName)
    {
        click(editor->view.presetPanel.saveButton);
        auto* dialog = dialogTitled("Save Preset");
        ASSERT_NE(dialog, nullptr);
        dialog->getTextField()->setText(typedName);
        press(dialog, "Save");
    }

    float savedFilterFreq(const juce::String& name)
    {
        const auto tree = juce::ValueTree::fromXml(fixture.folder.getChildFile(name + ".preset").loadFileAsString());
        return static_cast<float>(tree.getChildWithProperty("id", "filterFreq")["value"]);
    }

    ProcessorWithPresetFolder fixture;
    std::unique_ptr<NuboAudioProcessorEditor> editor;
};

TEST_F(PresetPanelDialogTest, SaveAsksForANameThenForReplacingAnExistingPreset)
{
    auto& panel = openEditor();
    setTreeValue(fixture.processor, Param::filterFreq, 20.0f);
    // Spaces around the typed name are dropped, so the file is "Warm Pad.preset" and the dialog
    // closes after saving.
    saveThroughDialog(" Warm Pad ");
    EXPECT_FLOAT_EQ(savedFilterFreq("Warm Pad"), 20.0f);
    EXPECT_EQ(panel.presetList.getText(), "Warm Pad");
    EXPECT_EQ(panel.getOpenDialog(), nullptr);

    setTreeValue(fixture.processor, Param::filterFreq, 12.0f);
    saveThroughDialog("Warm Pad");
    // A name that exists already raises a replace question; Cancel keeps the first file's 20.
    press(dialogTitled("Replace Preset?"), "Cancel");
    EXPECT_FLOAT_EQ(savedFilterFreq("Warm Pad"), 20.0f);

    saveThroughDialog("Warm Pad");
    press(dialogTitled("Replace Preset?"), "Replace");
    EXPECT_FLOAT_EQ(savedFilterFreq("Warm Pad"), 12.0f);
}

TEST_F(PresetPanelDialogTest, RefusedNamesAreExplained)
{
    openEditor();
    // Each refusal reason has its own explanation: a bad character, an empty name, a built-in
    // name.
    const std::pair<const char*, const char*> cases[] = { { "a/b", "can't contain" },
                                                          { "", "enter a name" },
                                                          { "Formant", "factory preset" } };
    for (const auto& [name, explanation] : cases)
    {
        SCOPED_TRACE(name);
        saveThroughDialog(name);
        auto* message = dialogTitled("Preset Not Saved");
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->getMessage().contains(explanation));
        press(message, "OK");
    }
    EXPECT_TRUE(fixture.folder.findChildFiles(juce::File::findFiles, false).isEmpty());
}

TEST_F(PresetPanelDialogTest, AnUnwritableFolderIsReported)
{
    const auto blocker = fixture.root.getChildFile("not-a-folder");
    ASSERT_TRUE(blocker.replaceWithText("a file where the preset folder should be"));
    const auto folder = blocker.getChildFile("Nubo"), personal = blocker.getChildFile("Personal");
    fixture.usePresetFolders(folder, personal);
    openEditor();

    saveThroughDialog("Lost");

    auto* message = dialogTitled("Preset Not Saved");
    ASSERT_NE(message, nullptr);
    // The message stays on one line and names both folders it tried.
    EXPECT_FALSE(message->getMessage().containsChar('\n')) << message->getMessage();
    EXPECT_TRUE(message->getMessage().contains(folder.getFullPathName()));
    EXPECT_TRUE(message->getMessage().contains(personal.getFullPathName()));
}

// A factory preset or a library sound is refused as a factory preset, and Save asks for
// a new name rather than suggesting its own.
TEST_F(PresetPanelDialogTest, DeleteConfirmsFirstAndRefusesBuiltInSounds)
{
    auto& panel = openEditor();
    // Position 0 is Init and the other is the last library sound; their box IDs are the positions
    // plus one.
    for (const int position : { 0, factoryCount + libraryCount() - 1 })
    {
        panel.presetList.setSelectedId(position + 1, juce::sendNotificationSync);
        click(panel.deleteButton);
        auto* refusal = dialogTitled("Preset Not Deleted");
        ASSERT_NE(refusal, nullptr);
        EXPECT_TRUE(refusal->getMessage().contains("Factory presets can't be deleted"));
        press(refusal, "OK");

        click(panel.saveButton);
        auto* dialog = dialogTitled("Save Preset");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getTextField()->getText(), "");
        press(dialog, "Cancel");
    }

    saveThroughDialog("Short Lived");
    const auto file = fixture.folder.getChildFile("Short Lived.preset");
    click(panel.deleteButton);
    press(dialogTitled("Delete Preset?"), "Cancel");
    EXPECT_TRUE(file.existsAsFile());

    click(panel.deleteButton);
    press(dialogTitled("Delete Preset?"), "Delete");
    EXPECT_FALSE(file.exists());
    // Once the file is deleted, the sound stays on screen with its name marked.
    EXPECT_EQ(panel.presetList.getText(), "Short Lived*");
}

TEST_F(PresetPanelDialogTest, TheDialogIsCentredAndScaledWithTheEditor)
{
    auto& panel = openEditor();
    // At this editor size the test expects the dialog at the editor's centre (1064, 604) and drawn
    // at twice its own width.
    editor->setBounds(0, 0, 2128, 1208);
    click(panel.saveButton);
    auto* dialog = dialogTitled("Save Preset");
    ASSERT_NE(dialog, nullptr);

    const auto shown = dialog->getBoundsInParent();
    EXPECT_NEAR(shown.getCentreX(), 1064, 1);
    EXPECT_NEAR(shown.getCentreY(), 604, 1);
    EXPECT_EQ(shown.getWidth(), 2 * dialog->getWidth());
}

TEST_F(PresetPanelDialogTest, ClosingTheEditorWithADialogOpenLeavesNothingModal)
{
    auto& panel = openEditor();
    click(panel.saveButton);
    ASSERT_NE(dialogTitled("Save Preset"), nullptr);

    editor.reset();
    deliverPendingMessages();

    // No modal component may remain once the editor is gone with a dialog still open.
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}
