// The menus of the open editor: a control's right-click menu (MIDI learn, default
// value, typed value), the background menu's mappings, and every menu at the editor's
// scale. Opens windows: needs a display (Xvfb in the tests).
#include "tests/plugin/UiTestSupport.h"
#include "tests/support/WindowManagerAtoms.h"

#include <gtest/gtest.h>

namespace
{
// The menu window open inside the editor's canvas, or null.
juce::Component* openMenuIn(NuboAudioProcessorEditor& editor)
{
    // Menus open as children of the editor's canvas rather than as desktop windows, so a visible
    // child named "menu" is the open menu. The first match is returned.
    for (auto* child : editor.view.mainContainer.getChildren())
        if (child->getName() == "menu" && child->isVisible())
            return child;
    return nullptr;
}

juce::StringArray itemTexts(const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    // Only top-level items are listed and separators are skipped, so expected lists hold texts
    // alone.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator)
            texts.add(it.getItem().text);
    return texts;
}

const juce::PopupMenu::Item* findItem(const juce::PopupMenu& menu, const juce::String& text)
{
    // Passing true makes the iterator descend into submenus. The returned pointer is only valid
    // while the given menu lives.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();
    return nullptr;
}

juce::String enterValueItem()
{
    // Built from explicit UTF-8 bytes so it compares equal to the item text.
    return juce::String(juce::CharPointer_UTF8("Enter Value\xe2\x80\xa6"));
}

class ControlMenuTest : public testing::Test
{
protected:
    ControlMenuTest() { processor.prepareToPlay(48000.0, 256); }

    // Menus are dismissed before the editor is destroyed. Queued messages are then handled while
    // the processor, destroyed after this body, still exists.
    ~ControlMenuTest() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        editor.reset();
        deliverPendingMessages();
    }

    // A right-click on a component through the window, as the mouse gives it.
    void rightClick(juce::Component& component, juce::Point<int> where)
    {
        // Mouse events need a peer, so the editor goes on the desktop the first time.
        if (!editor->isOnDesktop())
        {
            editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
            editor->setVisible(true);
        }
        const auto position = editor->getLocalPoint(&component, where).toFloat();
        auto* peer = editor->getPeer();
        const auto time = juce::Time::currentTimeMillis();
        // A press with the right-button modifier followed by a release with none, at the same
        // time, makes one right-click.
        for (const auto& mods : { juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier), juce::ModifierKeys() })
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                   time);
        // Anything the click posted is handled before the test looks for a menu.
        deliverPendingMessages();
    }

    // The qualified call reaches the free helper that this member's name hides.
    void sendController(int controller, int value) { ::sendController(processor, controller, value); }

    EditorDialog* openDialog() const { return editor->view.controlMenu.getOpenDialog(); }

    // A failed ASSERT here returns only from this helper. The test records the failure and carries
    // on.
    void press(const juce::String& buttonText)
    {
        ASSERT_NE(openDialog(), nullptr);
        auto* button = openDialog()->findButton(buttonText);
        ASSERT_NE(button, nullptr) << buttonText;
        button->triggerClick();
        deliverPendingMessages();
    }

    // Picks the menu item directly, without a click, then types into the dialog's field and
    // confirms with "Set".
    void enterValue(Param::Index parameter, const juce::String& text)
    {
        editor->view.controlMenu.choose(parameter, ControlMenu::enterValueItem);
        ASSERT_NE(openDialog(), nullptr);
        ASSERT_EQ(openDialog()->getName(), "Enter Value");
        openDialog()->getTextField()->setText(text);
        press("Set");
    }

    const WindowManagerAtoms atoms;
    // Member order matters. The processor in fixture must exist before the editor is built on it,
    // and menu refers into the editor.
    ProcessorWithPresetFolder fixture;
    NuboAudioProcessor& processor = fixture.processor;
    std::unique_ptr<NuboAudioProcessorEditor> editor = std::make_unique<NuboAudioProcessorEditor>(processor);
    ControlMenu& menu = editor->view.controlMenu;
};
} // namespace

TEST_F(ControlMenuTest, TheMenuOffersLearningTheValuesAndForgettingOnceLearned)
{
    // Binding CC 20 adds a forget item, naming the controller, in second place.
    EXPECT_EQ(itemTexts(menu.buildMenu(Param::filterFreq)),
              juce::StringArray("Learn MIDI CC", "Default Value", enterValueItem()));
    processor.midiLearn.bind(Param::filterFreq, 20);
    EXPECT_EQ(itemTexts(menu.buildMenu(Param::filterFreq)),
              juce::StringArray("Learn MIDI CC", "Forget CC 20", "Default Value", enterValueItem()));
}

// A right-click opens the menu and leaves the control as it was: a fader does not jump
// to the click, the toggle does not flip.
TEST_F(ControlMenuTest, ARightClickOpensTheMenuWithoutMovingTheControl)
{
    // The right-click must open the menu without setting the fader's value from the click point.
    const auto decay = parameterValue(processor, Param::envDecay);
    rightClick(editor->view.fader(Param::envDecay), { 20, 30 });
    EXPECT_NE(openMenuIn(*editor), nullptr);
    EXPECT_EQ(parameterValue(processor, Param::envDecay), decay);
    juce::PopupMenu::dismissAllActiveMenus();
    deliverPendingMessages();

    rightClick(editor->view.toggle(Param::polyMode), { 20, 30 });
    EXPECT_NE(openMenuIn(*editor), nullptr);
    // The toggle stays at 1, so the click did not flip it.
    EXPECT_EQ(parameterValue(processor, Param::polyMode), 1.0f);
}

TEST_F(ControlMenuTest, LearningHighlightsTheControlUntilAControllerBindsIt)
{
    menu.choose(Param::filterFreq, ControlMenu::learnItem);
    // While learning, the highlight sits inside the knob itself, and the menu stays usable.
    const auto& highlight = menu.getHighlight();
    EXPECT_TRUE(highlight.isVisible());
    EXPECT_EQ(highlight.getParentComponent(), &editor->view.knob(Param::filterFreq));
    EXPECT_TRUE(menu.buildMenu(Param::filterFreq).containsAnyActiveItems());

    // The refused controller shows the bubble and leaves learning running.
    sendController(7, 100); // fixed: refused, learning goes on
    EXPECT_TRUE(menu.getBubble().isVisible());

    EXPECT_TRUE(highlight.isVisible());

    // Any value binds, even 0. Only the controller number matters.
    sendController(20, 0);
    EXPECT_FALSE(highlight.isVisible());
    EXPECT_EQ(processor.midiLearn.getController(Param::filterFreq), 20);

    sendController(20, 127);
    deliverPendingMessages();
    // After binding, CC 20 at 127 drives the parameter to its maximum of 100. The knob follows
    // once messages are delivered.
    EXPECT_EQ(parameterValue(processor, Param::filterFreq), 100.0f);
    EXPECT_EQ(editor->view.knob(Param::filterFreq).slider.getValue(), 100.0);
}

TEST_F(ControlMenuTest, ChoosingLearnAgainOrEscapeCancelsAndForgetRemovesTheBinding)
{
    menu.choose(Param::noise, ControlMenu::learnItem);
    const auto learning = menu.buildMenu(Param::noise);
    const auto* learn = findItem(learning, "Learn MIDI CC");
    ASSERT_NE(learn, nullptr);
    EXPECT_TRUE(learn->isTicked);
    // Choosing the ticked learn item a second time cancels learning.
    menu.choose(Param::noise, ControlMenu::learnItem);
    EXPECT_FALSE(processor.midiLearn.isLearning());
    EXPECT_FALSE(menu.getHighlight().isVisible());

    menu.choose(Param::noise, ControlMenu::learnItem);
    // getHighlight() returns a const reference, and keyPressed needs a mutable one.
    auto& highlight = const_cast<LearnHighlight&>(menu.getHighlight());
    EXPECT_TRUE(highlight.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(processor.midiLearn.isLearning());
    // Once learning is cancelled, a controller binds nothing.
    sendController(21, 64);
    EXPECT_EQ(processor.midiLearn.getController(Param::noise), ControllerMap::none);

    processor.midiLearn.bind(Param::noise, 21);
    menu.choose(Param::noise, ControlMenu::forgetItem);
    EXPECT_EQ(processor.midiLearn.getController(Param::noise), ControllerMap::none);
}

TEST_F(ControlMenuTest, DefaultValueAndTypedValuesSetTheParameter)
{
    setParameter(processor, Param::filterReso, 80.0f);
    menu.choose(Param::filterReso, ControlMenu::defaultValueItem);
    EXPECT_EQ(parameterValue(processor, Param::filterReso), 15.0f);

    struct Case
    {
        Param::Index parameter;
        const char* text;
        float expected;
    };
    // Text is trimmed. Choices accept a name in any listed case or their index, and "Mono" maps to
    // 0.
    const Case cases[] = {
        { Param::filterFreq, "42.5", 42.5f }, { Param::filterFreq, " 0 ", 0.0f },   { Param::oscTune, "-24", -24.0f },
        { Param::lfoRate, "0.5", 0.5f },      { Param::glideMode, "always", 2.0f }, { Param::lfoWaveform, "1", 1.0f },
        { Param::polyMode, "Mono", 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        enterValue(c.parameter, c.text);
        // An accepted value closes the dialog.
        EXPECT_EQ(openDialog(), nullptr);
        EXPECT_FLOAT_EQ(parameterValue(processor, c.parameter), c.expected);
    }
}

TEST_F(ControlMenuTest, TheValueFieldStartsAtTheCurrentValueAndBadTextChangesNothing)
{
    menu.choose(Param::glideMode, ControlMenu::enterValueItem);
    ASSERT_NE(openDialog(), nullptr);
    // The field starts with the current choice's name, not its number.
    EXPECT_EQ(openDialog()->getFieldText(), "Off");
    EXPECT_EQ(openDialog()->getMessage(), "Glide Mode: Off, Legato, Always or 0 to 2:");
    press("Cancel");

    // A unit suffix, empty text and "nan" count as not a value. 150 counts as out of range.
    const std::pair<const char*, const char*> refused[] = {
        { "abc", "\"abc\" is not a value for Filter Freq. It takes 0 to 100 %." },
        { "150", "150 is out of range for Filter Freq. It takes 0 to 100 %." },
        { "50 %", "\"50 %\" is not a value for Filter Freq. It takes 0 to 100 %." },
        { "", "\"\" is not a value for Filter Freq. It takes 0 to 100 %." },
        { "nan", "\"nan\" is not a value for Filter Freq. It takes 0 to 100 %." },
    };
    for (const auto& [text, message] : refused)
    {
        SCOPED_TRACE(text);
        enterValue(Param::filterFreq, text);
        ASSERT_NE(openDialog(), nullptr);
        EXPECT_EQ(openDialog()->getName(), "Value Not Set");
        EXPECT_EQ(openDialog()->getMessage(), message);
        // A refused value leaves the parameter at 100, its value in a fresh fixture.
        EXPECT_EQ(parameterValue(processor, Param::filterFreq), 100.0f);
        press("OK");
    }
}

TEST_F(ControlMenuTest, TheBackgroundMenuListsTheMappingsAndForgetsThem)
{
    // Rebuilds the background menu on every call and copies its mappings submenu, or returns an
    // empty menu if the submenu is absent.
    const auto mappingsOf = [this]
    {
        const auto background = editor->view.editorMenu.createMenu();
        const auto* mappings = findItem(background, "MIDI Mappings");
        return mappings != nullptr && mappings->subMenu != nullptr ? *mappings->subMenu : juce::PopupMenu();
    };
    const auto arrow = juce::String(juce::CharPointer_UTF8(" \xe2\x86\x92 "));

    // With no bindings a placeholder stands above "Forget All".
    EXPECT_EQ(itemTexts(mappingsOf()), juce::StringArray("No controller is mapped", "Forget All"));

    processor.midiLearn.bind(Param::filterFreq, 20);
    processor.midiLearn.bind(Param::noise, 21);
    const auto mappings = mappingsOf();
    EXPECT_EQ(itemTexts(mappings),
              juce::StringArray("CC 20" + arrow + "Filter Freq", "CC 21" + arrow + "Noise", "Forget All"));

    const auto* noise = findItem(mappings, "CC 21" + arrow + "Noise");
    ASSERT_NE(noise, nullptr);
    ASSERT_NE(noise->subMenu, nullptr);
    // Each mapping carries a submenu whose "Forget" removes that binding alone.
    const auto* forget = findItem(*noise->subMenu, "Forget");
    ASSERT_NE(forget, nullptr);
    forget->action();
    EXPECT_EQ(processor.midiLearn.getBindings(), (std::vector<ControllerMap::Binding>{ { Param::filterFreq, 20 } }));

    // The temporary menu lives until the end of this statement, so the returned item is still
    // valid when its action runs.
    findItem(mappingsOf(), "Forget All")->action();
    EXPECT_TRUE(processor.midiLearn.getBindings().empty());
}

// Menus open inside the editor's canvas, so they follow its zoom: at 2x every menu is
// twice as large on screen as at 1x.
TEST_F(ControlMenuTest, EveryMenuOpensAtTheEditorsScale)
{
    struct Opening
    {
        const char* what;
        std::function<void()> open;
    };
    const Opening openings[] = {
        { "control menu",
          [this] {
              rightClick(editor->view.knob(Param::filterReso), { 50, 60 });
          } },
        { "background menu",
          [this] {
              rightClick(editor->view.vibratoNoiseContainer, { 10, 100 });
          } },
    };

    for (const auto& opening : openings)
    {
        SCOPED_TRACE(opening.what);
        float widthOnScreen[2] = {};
        // The editor is sized to its design size, then twice that, and the same menu is opened at
        // each size.
        for (const int scale : { 1, 2 })
        {
            editor->setSize(NuboAudioProcessorEditor::designWidth * scale,
                            NuboAudioProcessorEditor::designHeight * scale);
            opening.open();
            auto* menuWindow = openMenuIn(*editor);
            ASSERT_NE(menuWindow, nullptr);
            // getLocalArea converts the menu's bounds into editor coordinates, which include the
            // canvas's scale.
            widthOnScreen[scale - 1] =
                editor->getLocalArea(menuWindow, menuWindow->getLocalBounds()).toFloat().getWidth();
            juce::PopupMenu::dismissAllActiveMenus();
            deliverPendingMessages();
        }
        // Over 50 pixels shows a real menu opened. At 2x the width must double, within 2 pixels of
        // rounding.
        EXPECT_GT(widthOnScreen[0], 50.0f);
        EXPECT_NEAR(widthOnScreen[1], 2.0f * widthOnScreen[0], 2.0f);
    }
}
