/*
 * Drives the editor's tuning menu and its file dialogs as a user would, against a processor whose
 * presets live in temporary folders. The constructor writes a usable scale, a scale the loader
 * refuses and a keyboard map into a fresh temporary folder, and the editor is built on the
 * fixture's processor. menuItems reads a newly built menu as text, enabled and ticked rows,
 * chooseFile opens a dialog through a TuningMenu member function and presses Open, and rightClick
 * hands a synthetic right-button press to the editor menu. Dialog results and caption updates
 * arrive asynchronously, so the steps that expect them first call deliverPendingMessages.
 */
#include "tests/plugin/UiTestSupport.h"

#include <gtest/gtest.h>

// The editor's tuning menu and its dialogs, driven as a user would. Menus and dialogs
// open inside the editor, so they need no window manager.
class TuningMenuTest : public testing::Test
{
protected:
    // The folder is a child name that did not exist yet, so each test creates and fills its own
    // directory before any test body runs.
    TuningMenuTest()
    {
        folder.createDirectory();
        folder.getChildFile("septimal.scl")
            .replaceWithText("! septimal.scl\n7-limit just intonation\n7\n8/7\n5/4\n"
                             "4/3\n3/2\n5/3\n7/4\n2/1\n");
        // It declares two notes but lists a single pitch, which is the mismatch the refused-file
        // test expects to be reported in its message.
        folder.getChildFile("bad.scl").replaceWithText("bad\n2\n3/2\n");
        folder.getChildFile("white.kbm")
            .replaceWithText("12\n0\n127\n60\n69\n440\n7\n0\nx\n1\nx\n2\n3\nx\n4\nx\n"
                             "5\nx\n6\n");
    }

    // Open menus are dismissed before the editor goes, and the queue is drained after the reset so
    // nothing posted during teardown is left for the next test; the folder is removed last.
    ~TuningMenuTest() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        editor.reset();
        deliverPendingMessages();
        folder.deleteRecursively();
    }

    struct Item
    {
        juce::String text;
        bool enabled, ticked;
        // All three fields take part, so a wrong tick or enabled flag fails the comparison just as
        // wrong text does.
        bool operator==(const Item& other) const
        {
            return text == other.text && enabled == other.enabled && ticked == other.ticked;
        }
    };

    // A new menu is built on each call, so it reflects the current tuning; separators are skipped,
    // which lets the expected lists name only real items, in menu order.
    std::vector<Item> menuItems() const
    {
        std::vector<Item> items;
        const auto menu = editor->view.editorMenu.createMenu();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const auto& item = it.getItem();
            if (!item.isSeparator)
                items.push_back({ item.text, item.isEnabled, item.isTicked });
        }
        return items;
    }

    // Opens a dialog through `open`, picks `fileName` in it and presses "Open".
    void chooseFile(void (TuningMenu::*open)(), const juce::String& fileName)
    {
        (editor->view.tuningMenu.*open)();
        // getOpenDialog returns whatever dialog the menu opened; the cast yields null for any
        // other kind of dialog, and the assertion then ends this helper.
        auto* chooser = dynamic_cast<FileChooserDialog*>(editor->view.tuningMenu.getOpenDialog());
        ASSERT_NE(chooser, nullptr);
        // Being a child of the editor rather than a desktop window is what lets the test run
        // without a window manager.
        EXPECT_EQ(chooser->getParentComponent(), editor.get());
        EXPECT_FALSE(chooser->isOnDesktop());
        chooser->getBrowser().setRoot(folder);
        chooser->getBrowser().setFileName(fileName);
        // The choice is applied only when the queued result is dispatched, which is why the
        // messages are delivered straight after the click.
        chooser->findButton("Open")->triggerClick();
        deliverPendingMessages();
    }

    void rightClick(juce::Component& target, juce::Point<float> position)
    {
        const auto now = juce::Time::getCurrentTime();
        // The event's component and originator are both the target and the position is in its
        // coordinates, so the menu judges the click by the component that was hit.
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), position,
                                     juce::ModifierKeys::rightButtonModifier, juce::MouseInputSource::defaultPressure,
                                     0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, position, now, 1, false);
        editor->view.editorMenu.mouseDown(event);
    }

    juce::Image snapshot() { return editor->createComponentSnapshot(editor->getLocalBounds()); }

    // The ellipsis is the single character U+2026, not three dots, so building it from UTF-8 is
    // needed for the text to compare equal.
    const juce::String loadScale = juce::String::fromUTF8("Load Scale\u2026");
    const juce::String loadMap = juce::String::fromUTF8("Load Keyboard Map\u2026");
    const Item undo{ "Undo", false, false }, redo{ "Redo", false, false }; // the section before
    const Item midiMappings{ "MIDI Mappings", true, false };               // the next sections
    const Item programChange{ "Program Change Selects Sounds", true, false };
    const Item mpe{ "MPE", true, false };
    const Item arpeggiator{ juce::String::fromUTF8("Arpeggiator\u2026"), true, false };
    // Members initialise in declaration order: the fixture exists before the microtuning reference
    // and the editor take hold of its processor, and the folder is ready before the constructor
    // body fills it.
    ProcessorWithPresetFolder fixture;
    Microtuning& microtuning = fixture.processor.microtuning;
    std::unique_ptr<NuboAudioProcessorEditor> editor = std::make_unique<NuboAudioProcessorEditor>(fixture.processor);
    const juce::File folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("nubo-scales", "", false);
};

TEST_F(TuningMenuTest, TheMenuOffersTheFilesTicksStandardTuningAndNamesTheScale)
{
    // With no scale loaded, Standard Tuning is ticked and no row names a scale.
    EXPECT_EQ(menuItems(), (std::vector<Item>{ undo,
                                               redo,
                                               { loadScale, true, false },
                                               { loadMap, true, false },
                                               { "Standard Tuning", true, true },
                                               midiMappings,
                                               mpe,
                                               arpeggiator,
                                               programChange }));

    ASSERT_TRUE(microtuning.loadScale(folder.getChildFile("septimal.scl")).wasOk());
    // After loading, the tick disappears and a disabled row showing file name and scale
    // description follows Standard Tuning.
    EXPECT_EQ(menuItems(), (std::vector<Item>{ undo,
                                               redo,
                                               { loadScale, true, false },
                                               { loadMap, true, false },
                                               { "Standard Tuning", true, false },
                                               { "septimal.scl: 7-limit just intonation", false, false },
                                               midiMappings,
                                               mpe,
                                               arpeggiator,
                                               programChange }));

    // The item's action is called directly rather than by showing the menu, since only its effect
    // on the tuning is under test.
    const auto menu = editor->view.editorMenu.createMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text == "Standard Tuning")
            it.getItem().action();
    EXPECT_TRUE(microtuning.isStandard());
}

TEST_F(TuningMenuTest, ARightClickOnTheBackgroundOrTheLogoOpensTheMenuInsideTheEditor)
{
    // The position is in mainContainer's coordinates.
    rightClick(editor->view.mainContainer, { 100.0f, 580.0f }); // the logo
    auto* menu = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getParentComponent(), &editor->view.mainContainer);
    // Dismissing and then draining messages leaves no modal component behind for the next click's
    // check.
    juce::PopupMenu::dismissAllActiveMenus();
    deliverPendingMessages();

    rightClick(editor->view.filterContainer, { 320.0f, 10.0f }); // a group box's background
    EXPECT_NE(juce::Component::getCurrentlyModalComponent(), nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    deliverPendingMessages();

    // The press goes to editorMenu.mouseDown just like the others, yet it opens nothing because
    // the hit component is a slider.
    rightClick(editor->view.knob(Param::filterFreq).slider, { 50.0f, 50.0f }); // a control keeps its own clicks
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F(TuningMenuTest, FilesAreChosenInADialogInsideTheEditor)
{
    chooseFile(&TuningMenu::chooseScale, "septimal.scl");
    EXPECT_EQ(microtuning.getScaleFileName(), "septimal.scl");
    chooseFile(&TuningMenu::chooseKeyboardMap, "white.kbm");
    EXPECT_EQ(microtuning.getKeyboardMapFileName(), "white.kbm");
    // A successful Open closes the dialog, leaving none open.
    EXPECT_EQ(editor->view.tuningMenu.getOpenDialog(), nullptr);
}

TEST_F(TuningMenuTest, ARefusedFileIsExplainedAndChangesNothing)
{
    chooseFile(&TuningMenu::chooseScale, "septimal.scl");
    // The second choice is refused, so the first scale must stay loaded.
    chooseFile(&TuningMenu::chooseScale, "bad.scl");

    auto* dialog = editor->view.tuningMenu.getOpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "Scale Not Loaded");
    EXPECT_EQ(dialog->getMessage(), "bad.scl: the scale has 2 notes but lists 1 pitches");
    EXPECT_EQ(microtuning.getScaleFileName(), "septimal.scl");
}

// Standard tuning shows nothing of the feature; a loaded scale is named on the version line.
TEST_F(TuningMenuTest, TheCaptionNamesTheLoadedFilesAndLeavesNoTrace)
{
    // The baseline is taken before any scale exists, so both comparisons below measure against the
    // untouched editor.
    const auto fresh = snapshot();
    ASSERT_TRUE(microtuning.loadScale(folder.getChildFile("septimal.scl")).wasOk());
    deliverPendingMessages();
    EXPECT_TRUE(editor->view.tuningMenu.caption.isVisible());
    EXPECT_EQ(editor->view.tuningMenu.caption.getText(), "Scale: septimal.scl");

    // The caption's bounds are converted into editor coordinates to match the snapshot's pixel
    // grid.
    const auto captionArea =
        editor->getLocalArea(&editor->view.tuningMenu.caption, editor->view.tuningMenu.caption.getLocalBounds());
    const auto tuned = snapshot();
    const auto changes = changedPixels(fresh, tuned, captionArea);
    EXPECT_GT(changes.inside, 0);
    // Any changed pixel outside the caption area fails the test, so loading a scale may alter only
    // the caption.
    EXPECT_EQ(changes.outside, 0);

    microtuning.useStandardTuning();
    deliverPendingMessages();
    EXPECT_FALSE(editor->view.tuningMenu.caption.isVisible());
    const auto standard = snapshot();
    // An empty area puts every differing pixel in outside, so back in standard tuning the whole
    // editor must match the first snapshot.
    EXPECT_EQ(changedPixels(fresh, standard, {}).outside, 0);
}
