// The sound browser in the open editor, driven through the window as a user would:
// clicks on the preset display, keys typed into it, stars and the step buttons.
#include "tests/plugin/UiTestSupport.h"
#include "tests/support/WindowFocus.h"
#include "tests/support/WindowManagerAtoms.h"
#include "ui/Palette.h"

#include <gtest/gtest.h>

namespace
{
// Records every key that gets past the browser to the editor.
struct KeySpy : juce::KeyListener
{
    // Returns false so that the key is not consumed; tests that check the spy expect it to stay
    // empty.
    bool keyPressed(const juce::KeyPress& key, juce::Component*) override
    {
        keys.add(key.getTextDescription());
        return false;
    }
    juce::StringArray keys;
};

// Returns the names in list order, so that the browser's shown sounds can be compared with the
// manager's StringArray lists.
juce::StringArray namesOf(const std::vector<Sound>& sounds)
{
    juce::StringArray names;
    for (const auto& sound : sounds)
        names.add(sound.name);
    return names;
}
} // namespace

// Sets up a processor with a preset folder holding three user presets, and an editor on the
// desktop as a temporary window. The window's focus is settled so that synthesised mouse and key
// events reach it. The spy is attached only after focus settles.
class PresetBrowserTest : public testing::Test
{
protected:
    PresetBrowserTest()
    {
        // The three names differ in case and in sort position, so the sort order and
        // case-insensitive search both show in the lists.
        for (const auto* name : { "Zebra Bass", "alpha pad", "Mellow" })
            EXPECT_TRUE(fixture.manager().savePreset(name));
        editor = std::make_unique<NuboAudioProcessorEditor>(fixture.processor);
        editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        editor->setVisible(true);
        EXPECT_TRUE(settleWindowFocus(*editor));
        editor->addKeyListener(&spy);
    }

    ~PresetBrowserTest() override
    {
        // The listener is removed before the editor is destroyed, and pending messages are
        // delivered once the editor is gone.
        editor->removeKeyListener(&spy);
        editor.reset();
        deliverPendingMessages();
    }

    // Null while the browser is closed.
    PresetBrowser* browser() const { return editor->view.presetBrowser.getBrowser(); }

    void clickPresetDisplay()
    {
        auto& box = editor->view.presetPanel.presetList;
        // The combo box's centre is converted to editor coordinates, because the peer takes
        // positions within the editor's window.
        const auto centre = editor->getLocalPoint(&box, box.getLocalBounds().getCentre()).toFloat();
        auto* peer = editor->getPeer();
        const auto time = juce::Time::currentTimeMillis();
        // Sends a press with the left button and then a release with no buttons, at the same time
        // and place, which makes one click on the display.
        for (const auto& mods : { juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, centre, mods,
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                   time);
        // Runs whatever the click posted, so the browser is already open or closed when this
        // returns.
        deliverPendingMessages();
    }

    // The window has the display's focus (settleWindowFocus), so this takes effect at once.
    void focus(juce::Component& component)
    {
        component.grabKeyboardFocus();
        ASSERT_TRUE(component.hasKeyboardFocus(false));
    }

    void press(const juce::KeyPress& key)
    {
        // Keys enter through the peer, as they would from the windowing system, so they reach the
        // focused component first and the editor's key listeners only if nothing consumes them.
        editor->getPeer()->handleKeyPress(key);
        deliverPendingMessages();
    }

    void type(const juce::String& text)
    {
        for (const auto character : text)
            press(juce::KeyPress(static_cast<int>(character), juce::ModifierKeys(), character));
    }

    void search(const juce::String& text)
    {
        // Sets the text and sends the change notification, so the filter updates without any
        // typing.
        browser()->searchField.setText(text, true);
        deliverPendingMessages();
    }

    juce::String current() { return fixture.manager().getCurrentPreset(); }
    juce::String selectedName() const
    {
        const int row = browser()->getSelectedRow();
        // A negative row means nothing is selected, which gives an empty name.
        return row >= 0 ? browser()->getShownSounds()[static_cast<size_t>(row)].name : juce::String();
    }

    const WindowManagerAtoms atoms;
    ProcessorWithPresetFolder fixture;
    // The editor over fixture's processor; the destructor resets it before the processor goes.
    std::unique_ptr<NuboAudioProcessorEditor> editor;
    KeySpy spy;
};

TEST_F(PresetBrowserTest, AClickOnThePresetDisplayOpensItInsideTheEditorAtItsScale)
{
    // At twice the design size, the browser's area in editor coordinates should be the opener's
    // bounds doubled.
    editor->setSize(NuboAudioProcessorEditor::designWidth * 2, NuboAudioProcessorEditor::designHeight * 2);
    ASSERT_EQ(browser(), nullptr) << "closed until asked for";

    clickPresetDisplay();
    ASSERT_NE(browser(), nullptr);
    EXPECT_EQ(browser()->getParentComponent(), &editor->view.mainContainer);
    EXPECT_FALSE(browser()->isOnDesktop());
    const auto onScreen = editor->getLocalArea(browser(), browser()->getLocalBounds());
    EXPECT_EQ(onScreen, PresetBrowserOpener::bounds * 2);
    EXPECT_TRUE(editor->getLocalBounds().contains(onScreen));
    focus(browser()->searchField);
    EXPECT_EQ(browser()->getCategories()[0], "All");
    // With All selected and no search, the list is every preset in the manager's order.
    EXPECT_EQ(namesOf(browser()->getShownSounds()), fixture.manager().getAllPresets());
    // Init is the current sound of a fresh processor and the first row.
    EXPECT_EQ(selectedName(), "Init") << "the current sound is selected";
    EXPECT_TRUE(browser()->isCurrent(browser()->getShownSounds()[0]));

    clickPresetDisplay();
    EXPECT_EQ(browser(), nullptr) << "a second click closes it";
}

// Categories, search and favourites, each case starting from the full list.
TEST_F(PresetBrowserTest, CategoriesSearchAndFavouritesFilterTheList)
{
    // Formant is not one of the three user presets, so the Favourites category mixes user and
    // other sounds.
    fixture.processor.userSettings.setFavourite("Formant", true);
    fixture.processor.userSettings.setFavourite("Mellow", true);
    const juce::String longText = juce::String::repeatedString("x", 100000);

    struct Case
    {
        const char* what;
        juce::String category;
        juce::String typed;
        juce::StringArray shown;
    };
    // The Factory case lists nothing here, because its expected list is filled from the manager's
    // factory presets in the loop.
    const Case cases[] = {
        { "the factory sounds", "Factory", "", {} },
        { "the user presets", "User", "", { "alpha pad", "Mellow", "Zebra Bass" } },
        { "the favourites", "Favourites", "", { "Formant", "Mellow" } },
        { "a name, ignoring case", "All", "zEbRa", { "Zebra Bass" } },
        { "a word of a description", "All", "SIXTEENTH", { "Acid Squelch" } },
        { "every word must match", "All", "pad ALPHA", { "alpha pad" } },
        { "words that match nothing together", "All", "zebra alpha", {} },
        { "a category and a search", "Bass", "sixteenth", { "Acid Squelch" } },
        { "search within a category", "User", "a", { "alpha pad", "Zebra Bass" } },
        { "search within the favourites", "Favourites", "mel", { "Mellow" } },
        { "characters of every kind", "All", juce::String::fromUTF8("\"<&>%s%n\\ \xe2\x98\x83 \xf0\x9f\x8e\xb9"), {} },
        { "spaces only", "User", "   ", { "alpha pad", "Mellow", "Zebra Bass" } },
    };

    clickPresetDisplay();
    focus(browser()->searchField);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case sets the category, clears the search and then types through the window, so
        // every search starts from that category's full list.
        browser()->showCategory(c.category);
        search({});
        type(c.typed);
        auto expected = c.shown;
        if (c.category == "Factory")
            for (const auto& preset : fixture.manager().factoryPresets)
                expected.add(preset.name);
        EXPECT_EQ(namesOf(browser()->getShownSounds()), expected);
        // After each change the first shown row is selected, or no row when nothing is shown.
        EXPECT_EQ(selectedName(), expected.isEmpty() ? juce::String() : expected[0]);
    }

    // A 100000-character search is set directly rather than typed key by key.
    search(longText);
    EXPECT_TRUE(browser()->getShownSounds().empty()) << "a search of any length";
    // The search field consumed every typed key, so none reached the editor's listeners.
    EXPECT_TRUE(spy.keys.isEmpty()) << "typed keys reached the editor: " << spy.keys.joinIntoString(", ");
}

// A library category lists the factory and library sounds of that category, never a user
// preset, whatever its name says.
TEST_F(PresetBrowserTest, ALibraryCategoryShowsItsBuiltInSounds)
{
    clickPresetDisplay();
    const auto& categories = browser()->getCategories();
    // Right from All leads to Factory, as the key test below shows, so the categories run All,
    // Factory, then the library categories starting with Bass, and end with User and Favourites.
    EXPECT_EQ(categories.indexOf("Bass"), 2) << categories.joinIntoString(", ");
    EXPECT_EQ(categories[categories.size() - 2], "User");
    EXPECT_EQ(categories[categories.size() - 1], "Favourites");

    browser()->showCategory("Bass");
    const auto shown = namesOf(browser()->getShownSounds());
    EXPECT_GE(shown.size(), 6);
    EXPECT_TRUE(shown.contains("Analog Baasss")) << "a factory sound of that category";
    // Zebra Bass is a user preset, so having Bass in its name does not put it in the Bass
    // category.
    EXPECT_FALSE(shown.contains("Zebra Bass"));
    for (const auto& sound : browser()->getShownSounds())
        EXPECT_EQ(sound.category, "Bass") << sound.name;
}

TEST_F(PresetBrowserTest, KeysMoveLoadAndCloseAndStayInsideTheBrowser)
{
    clickPresetDisplay();
    focus(browser()->searchField);
    press(juce::KeyPress(juce::KeyPress::downKey));
    press(juce::KeyPress(juce::KeyPress::downKey));
    press(juce::KeyPress(juce::KeyPress::upKey));
    // Down, down, up from Init leaves the second row selected. Return loads it into the processor
    // and the display, whose ID is the row plus one.
    EXPECT_EQ(selectedName(), "Bright Lead");
    press(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(current(), "Bright Lead") << "Return loads";
    EXPECT_EQ(editor->view.presetPanel.presetList.getText(), "Bright Lead");
    EXPECT_EQ(editor->view.presetPanel.presetList.getSelectedId(), 2);

    press(juce::KeyPress(juce::KeyPress::upKey));
    press(juce::KeyPress(juce::KeyPress::upKey)); // stays on the first row
    EXPECT_EQ(selectedName(), "Init");

    press(juce::KeyPress(juce::KeyPress::rightKey)); // the caret moves in the field, the category stays
    EXPECT_EQ(browser()->getShownSounds().size(), static_cast<size_t>(fixture.manager().getAllPresets().size()));
    // With the list focused, Right and Left change the category instead; one step right from All
    // is Factory.
    focus(browser()->soundList);
    press(juce::KeyPress(juce::KeyPress::rightKey));
    EXPECT_EQ(browser()->getShownSounds().size(), fixture.manager().factoryPresets.size()) << "Factory";
    press(juce::KeyPress(juce::KeyPress::leftKey));
    press(juce::KeyPress(juce::KeyPress::leftKey)); // stays on the first category
    EXPECT_EQ(browser()->getShownSounds().size(), static_cast<size_t>(fixture.manager().getAllPresets().size()));

    // Escape does not load the selected row, which is Init at this point.
    press(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(browser(), nullptr) << "Escape closes";
    EXPECT_EQ(current(), "Bright Lead");
    EXPECT_TRUE(spy.keys.isEmpty()) << "keys reached the editor: " << spy.keys.joinIntoString(", ");
}

// A star is kept in the settings file, so it survives the browser, the editor and the
// instance; a broken settings file still shows every sound and is replaced.
TEST_F(PresetBrowserTest, StarsAreKeptInTheSettingsFileWhichMayBeBroken)
{
    const auto settingsFile = fixture.processor.userSettings.getFile();
    ASSERT_TRUE(settingsFile.getParentDirectory().createDirectory());
    // The settings file is written as an unterminated element before the browser first reads it.
    ASSERT_TRUE(settingsFile.replaceWithText("<NuboSettings><Favourite name="));

    clickPresetDisplay();
    EXPECT_EQ(namesOf(browser()->getShownSounds()), fixture.manager().getAllPresets());
    // Row 9 of the All list; the other processor below finds Formant as the only favourite, so
    // this row is Formant.
    browser()->toggleFavourite(9);
    EXPECT_TRUE(browser()->isFavourite(browser()->getShownSounds()[9]));
    // A second click closes the browser.
    clickPresetDisplay();

    // A separate processor reads the settings file afresh, so the star must have been written to
    // disk.
    NuboAudioProcessor other;
    EXPECT_EQ(other.userSettings.getFavourites(), juce::StringArray("Formant"));
    clickPresetDisplay();
    browser()->showCategory("Favourites");
    EXPECT_EQ(namesOf(browser()->getShownSounds()), juce::StringArray("Formant"));
    browser()->toggleFavourite(0);
    EXPECT_TRUE(browser()->getShownSounds().empty());
    // The other instance also sees the removal made through the first one.
    EXPECT_TRUE(other.userSettings.getFavourites().isEmpty());
}

// While the browser's filter shows less than the full list, "<" and ">" step through what
// it shows, also after it has closed; with the full list they step through every preset.
TEST_F(PresetBrowserTest, TheStepButtonsFollowTheFilter)
{
    auto& panel = editor->view.presetPanel;
    // Clicks a step button, delivers its messages and returns the name the display then shows.
    const auto step = [&panel](juce::Button& button)
    {
        button.triggerClick();
        deliverPendingMessages();
        return panel.presetList.getText();
    };

    clickPresetDisplay();
    browser()->showCategory("User");
    clickPresetDisplay(); // closed, the filter stays
    const auto users = fixture.manager().getUserPresets();
    EXPECT_EQ(step(panel.nextPresetButton), users[0]) << "Init is not shown: the first user preset";
    EXPECT_EQ(step(panel.nextPresetButton), users[1]);
    EXPECT_EQ(step(panel.previousPresetButton), users[0]);
    // Stepping back from the first user preset wraps to the last of the three.
    EXPECT_EQ(step(panel.previousPresetButton), users[2]) << "wraps around";
    // Even when stepping inside a filter, the display's ID is the preset's index in the full list
    // plus one.
    EXPECT_EQ(panel.presetList.getSelectedId(), fixture.manager().getAllPresets().indexOf(users[2]) + 1);

    clickPresetDisplay();
    browser()->showCategory("All");
    search("sixteenth");
    EXPECT_EQ(step(panel.nextPresetButton), "Acid Squelch");
    // With only one sound shown, both directions land on it.
    EXPECT_EQ(step(panel.previousPresetButton), "Acid Squelch") << "the only sound shown";

    search({});
    const auto all = fixture.manager().getAllPresets();
    // An empty search in All is the full list again, so Next moves to the neighbour in the
    // manager's list.
    EXPECT_EQ(step(panel.nextPresetButton), all[all.indexOf("Acid Squelch") + 1]) << "the full list again";

    editor.reset();
    editor = std::make_unique<NuboAudioProcessorEditor>(fixture.processor);
    // The filter belongs to the editor's view, so a new editor over the same processor starts
    // unfiltered.
    EXPECT_FALSE(editor->view.presetBrowser.filter.isSet()) << "a new editor starts with the full list";
}

// The browser opened over the editor at 1x and 2x, as the renderer's snapshot draws it:
// the list, the highlighted current sound and the star of a favourite are where the
// layout puts them, at both scales.
TEST_F(PresetBrowserTest, TheSnapshotShowsTheBrowserAtBothScales)
{
    // Init is current and starred, so the first row shows both the highlight and a filled star.
    fixture.processor.userSettings.setFavourite("Init", true);
    clickPresetDisplay();
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE(scale);
        // Each sample point is computed in component units and then multiplied by the snapshot's
        // scale.
        const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, scale);
        const auto origin = editor->getLocalPoint(&browser()->soundList, juce::Point<int>());
        // Maps a point measured from the sound list's top-left corner into image pixels at this
        // scale.
        const auto at = [&](int x, int y) { return juce::Point<int>(origin.x + x, origin.y + y) * scale; };
        const auto currentRow = at(PresetBrowser::starWidth + 150, 12); // right of the name's text
        // The current row is painted in the preset box colour to the right of its name.
        EXPECT_TRUE(hasColour(image, currentRow.x, currentRow.y, Palette::presetBox, 8));
        const auto star = at(PresetBrowser::starWidth / 2, 12);
        EXPECT_FALSE(near(image.getPixelAt(star.x, star.y), Palette::presetBox, 8)) << "the filled star";
        const auto secondRow = at(PresetBrowser::starWidth + 150, 36);
        // The second row is not current, so it has no highlight colour there.
        EXPECT_FALSE(near(image.getPixelAt(secondRow.x, secondRow.y), Palette::presetBox, 8));
    }
}
