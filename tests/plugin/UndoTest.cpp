// Undo and redo of what a user does in the editor, through the editor's own components:
// real mouse events on the controls, the control menu, the preset bar and the background
// menu. Opens a window: needs a display (Xvfb in the tests).
#include "presets/PresetProperties.h"
#include "tests/plugin/UiTestSupport.h"
#include "tests/support/WindowManagerAtoms.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace
{
using Mods = juce::ModifierKeys;

// Scala scale text with seven degrees; loading it gives the tuning a file name of its own, so
// choosing "Standard Tuning" afterwards has something to change and undo.
const juce::String septimalScale{ "! septimal.scl\n7-limit just intonation\n7\n8/7\n5/4\n4/3\n3/2\n5/3\n7/4\n2/1\n" };

// Tells which gestures and changes the host hears, in order.
struct HostEars : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        // Each entry is "<kind> <index>"; the gesture test splits at the first space to pair
        // begins, changes and ends by parameter index.
        heard.add("change " + juce::String(index));
    }
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        heard.add("begin " + juce::String(index));
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        heard.add("end " + juce::String(index));
    }
    // Changes to the processor as a whole are not part of what the tests check, so they are
    // dropped.
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::StringArray heard;
};

class UndoTest : public testing::Test
{
protected:
    UndoTest()
    {
        // The processor is prepared before the editor goes on screen, so it can process with a
        // sample rate while the editor is shown.
        processor.prepareToPlay(48000.0, 256);
        // Putting the editor on the desktop gives it a peer; mouse() and turnWheel() send every
        // event through that peer, so they depend on this call.
        editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        editor->setVisible(true);
    }

    ~UndoTest() override
    {
        // Open menus are closed before the editor goes, and messages queued during teardown are
        // delivered so none is left for the next test.
        juce::PopupMenu::dismissAllActiveMenus();
        editor.reset();
        deliverPendingMessages();
    }

    // One mouse event at a point of a component, as the window gives it.
    void mouse(juce::Component& component, juce::Point<int> where, Mods mods)
    {
        // Time stamps rise by 50 ms per event so the window sees events in order. The point is
        // turned into editor coordinates, because the peer belongs to the editor's window.
        time += 50;
        editor->getPeer()->handleMouseEvent(
            juce::MouseInputSource::InputSourceType::mouse, editor->getLocalPoint(&component, where).toFloat(), mods,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    // Keys held with the click (Alt) are the keyboard's, which the window reads itself.
    void click(juce::Component& component, juce::Point<int> where, Mods keys = {})
    {
        // The window reads keyboard modifiers from the shared current modifiers, not from the
        // event, so they are set only for this click and restored after it. The event itself
        // carries just the button.
        const juce::ScopedValueSetter<Mods> held(Mods::currentModifiers, keys);
        // A press followed by a release at the same point makes one click.
        mouse(component, where, Mods(Mods::leftButtonModifier));
        mouse(component, where, {});
    }

    void drag(juce::Component& component, juce::Point<int> from, juce::Point<int> to)
    {
        // The press, a move through the midpoint, a move to the end and the release make a drag.
        // For example, (50,45) to (50,105) passes (50,75).
        mouse(component, from, Mods(Mods::leftButtonModifier));
        mouse(component, (from + to) / 2, Mods(Mods::leftButtonModifier));
        mouse(component, to, Mods(Mods::leftButtonModifier));
        mouse(component, to, {});
    }

    void turnWheel(juce::Component& component, juce::Point<int> where, float delta)
    {
        time += 50;
        // All wheel fields start at zero, so only a vertical turn of the given size reaches the
        // control.
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = delta;
        editor->getPeer()->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse,
                                            editor->getLocalPoint(&component, where).toFloat(), time, wheel);
    }

    void chooseFromBackgroundMenu(const juce::String& text)
    {
        // The menu is built the same way the editor builds its background menu, and every submenu
        // is searched. The first item with this text and an action runs; if none matches, the test
        // fails instead of passing without a step.
        const auto menu = editor->view.editorMenu.createMenu();
        for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
            if (it.getItem().text == text && it.getItem().action != nullptr)
                return it.getItem().action();
        ADD_FAILURE() << "no item " << text;
    }

    // Sends the controller to this test's processor through the shared helper of the same name.
    void sendController(int controller, int value) { ::sendController(processor, controller, value); }

    // Everything an undo may have to bring back, as text that compares and prints well.
    std::string state()
    {
        juce::String text;
        // Values are written with six decimals, so a value that undo brings back only roughly
        // still shows up as a difference.
        for (const auto value : parameterValues(processor))
            text << juce::String(value, 6) << " ";
        // After the values come the preset bar text, the tree's preset-changed flag, the scale
        // file name and each MIDI binding as parameter:controller. An undo that misses any of
        // these therefore changes the string.
        text << "| " << editor->view.presetPanel.presetList.getText() << " "
             << processor.apvts.state["presetParamsDidChange"].toString() << " | "
             << processor.microtuning.getScaleFileName() << " |";
        for (const auto& binding : processor.midiLearn.getBindings())
            text << " " << static_cast<int>(binding.parameter) << ":" << binding.controller;
        return text.toStdString();
    }

    // Members are built in declaration order and destroyed in reverse, so this exists before the
    // editor's window is made and outlives it.
    const WindowManagerAtoms atoms;
    ProcessorWithPresetFolder fixture;
    NuboAudioProcessor& processor = fixture.processor;
    EditHistory& history = processor.editHistory;
    // The editor is built from the processor declared above it, and it is reset explicitly in the
    // destructor.
    std::unique_ptr<NuboAudioProcessorEditor> editor = std::make_unique<NuboAudioProcessorEditor>(processor);
    juce::int64 time = juce::Time::currentTimeMillis();
};
} // namespace

// Each action is one step: undo brings back the state before it, redo the state after.
TEST_F(UndoTest, EveryEditInTheEditorIsOneStepThatUndoAndRedoWalk)
{
    // (50,45) is a point on the knob's dial that every knob case presses.
    auto& cutoff = editor->view.knob(Param::filterFreq).slider;
    const juce::Point<int> dial{ 50, 45 };
    // setUp moves the state away from what act will produce, so act always changes something. step
    // is the undo name the history must show afterwards.
    struct Case
    {
        const char* step;
        std::function<void()> setUp, act;
    };
    const Case cases[] = {
        { "Change Filter Freq", [] {}, [&] { drag(cutoff, dial, dial + juce::Point<int>(0, 60)); } },
        { "Change Env Decay", [] {},
          [&] {
              // An upward drag on the fader, from y 200 to y 60.
              drag(editor->view.fader(Param::envDecay).slider, { 20, 200 }, { 20, 60 });
          } },
        { "Change Filter Freq", [&] { setParameter(processor, Param::filterFreq, 30.0f); },
          [&]
          {
              // The two quick clicks must make a single step, because one undo has to bring back
              // the state from before both.
              click(cutoff, dial);
              click(cutoff, dial);
          } },
        { "Change Noise", [&] { setParameter(processor, Param::noise, 40.0f); },
          [&] { click(editor->view.knob(Param::noise).slider, dial, Mods(Mods::altModifier)); } },
        { "Change Glide Rate", [] {},
          [&]
          {
              // The two wheel turns likewise have to merge into one step, or a single undo would
              // stop halfway.
              turnWheel(editor->view.knob(Param::glideRate).slider, dial, 0.2f);
              turnWheel(editor->view.knob(Param::glideRate).slider, dial, 0.2f);
          } },
        { "Change Polyphony", [] {},
          [&]
          {
              click(editor->view.toggle(Param::polyMode).button, { 5, 5 });
              // Without delivering messages the toggle's change would not have happened yet when
              // state() is read.
              deliverPendingMessages(); // the button tells of its click asynchronously
          } },
        { "Change Filter Reso", [&] { setParameter(processor, Param::filterReso, 60.0f); },
          [&] { editor->view.controlMenu.choose(Param::filterReso, ControlMenu::defaultValueItem); } },
        { "Change Osc Tune", [] {},
          [&]
          {
              // Opens the value dialog, types 7 into it and presses its Set button, as a user
              // would.
              editor->view.controlMenu.choose(Param::oscTune, ControlMenu::enterValueItem);
              editor->view.controlMenu.getOpenDialog()->getTextField()->setText("7");
              editor->view.controlMenu.getOpenDialog()->findButton("Set")->triggerClick();
              deliverPendingMessages();
          } },
        { "Load Fun-key", [&] { setTreeValue(processor, Param::filterReso, 70.0f); },
          [&] { editor->view.presetPanel.presetList.setSelectedItemIndex(2, juce::sendNotificationSync); } },
        { "Load Bright Lead", [] {},
          [&]
          {
              editor->view.presetPanel.previousPresetButton.triggerClick();
              deliverPendingMessages();
          } },
        { "Standard Tuning", [&] { processor.microtuning.loadScaleText("septimal.scl", septimalScale); },
          [&] { chooseFromBackgroundMenu("Standard Tuning"); } },
        { "Forget CC 21 for Noise", [&] { processor.midiLearn.bind(Param::noise, 21); },
          [&] { editor->view.controlMenu.choose(Param::noise, ControlMenu::forgetItem); } },
        { "Learn CC 22 for Vibrato", [] {},
          [&]
          {
              // The control waits to learn a controller, and the CC 22 that arrives next binds it.
              editor->view.controlMenu.choose(Param::vibrato, ControlMenu::learnItem);
              sendController(22, 0);
          } },
        { "Forget All MIDI Mappings", [] {}, [&] { chooseFromBackgroundMenu("Forget All"); } },
    };

    setTreeValue(processor, Param::oscMix, 10.0f); // marks the preset: parameter steps leave the marker alone
    for (const auto& c : cases)
    {
        // Failures carry the step's name, since every case runs in this one loop.
        SCOPED_TRACE(c.step);
        c.setUp();
        const auto before = state();
        c.act();
        const auto after = state();
        // If act changed nothing, undo and redo would pass without proving anything, so this stops
        // the case.
        ASSERT_NE(after, before);
        EXPECT_EQ(history.getUndoName(), c.step);

        // One undo must return exactly to before, and the redo name must match the same step.
        history.undo();
        EXPECT_EQ(state(), before);
        EXPECT_EQ(history.getRedoName(), c.step);
        history.redo();
        EXPECT_EQ(state(), after);
    }
}

// The history holds the editor's own edits only; an undo sets back its own parameter,
// even one the host moved since, and leaves the rest as they are.
TEST_F(UndoTest, ChangesFromTheHostOrFromControllersAreNoStepsAndUndoTouchesOnlyItsOwnValues)
{
    // A host gesture, a mapped controller, an unmapped CC 7 and a host restore happen here, and
    // none of them may leave a step behind.
    auto* level = processor.apvts.getParameter("outputLevel");
    level->beginChangeGesture();
    level->setValueNotifyingHost(0.3f);
    level->endChangeGesture();
    processor.midiLearn.bind(Param::noise, 21);
    sendController(21, 100);
    sendController(7, 20);
    restore(processor, savedState(processor));
    EXPECT_FALSE(history.canUndo());

    // The drag is the only editor edit in this test.
    drag(editor->view.knob(Param::filterFreq).slider, { 50, 45 }, { 50, 105 });
    // Kept so the redo check can compare against the value the drag produced.
    const auto cutoffMoved = parameterValue(processor, Param::filterFreq);
    setParameter(processor, Param::filterFreq, 10.0f); // automation, after the edit
    setParameter(processor, Param::oscMix, 60.0f);
    const auto values = parameterValues(processor);

    history.undo();
    auto expected = values;
    // 100 is the value the knob held before the drag. Undo sets that back even though automation
    // moved it to 10, and oscMix keeps the host's 60.
    expected[Param::filterFreq] = 100.0f;
    EXPECT_EQ(parameterValues(processor), expected);
    history.redo();
    // Redo likewise brings back the dragged value and leaves oscMix alone.
    EXPECT_EQ(parameterValue(processor, Param::filterFreq), cutoffMoved);
    EXPECT_EQ(parameterValue(processor, Param::oscMix), values[Param::oscMix]);
}

// The host hears an undo as an edit: each value it sets inside a gesture of its own.
// Undoing a preset load stops the notes that sound, as the load did.
TEST_F(UndoTest, TheHostHearsUndoAsAGestureAndUndoingALoadStopsTheNotes)
{
    // The two steps are a typed value for noise, then a preset load. They are undone in reverse
    // below.
    editor->view.controlMenu.choose(Param::noise, ControlMenu::enterValueItem);
    editor->view.controlMenu.getOpenDialog()->getTextField()->setText("25");
    editor->view.controlMenu.getOpenDialog()->findButton("Set")->triggerClick();
    deliverPendingMessages();
    editor->view.presetPanel.presetList.setSelectedItemIndex(1, juce::sendNotificationSync);

    HostEars host;
    processor.addListener(&host);
    // The flag is cleared so the check sees only the request made by undoing the load.
    processor.resetRequested = false;
    history.undo(); // the load
    EXPECT_TRUE(processor.resetRequested.load());
    history.undo(); // the typed value
    processor.removeListener(&host);

    // open holds the indices whose gesture has begun but not ended. Every change must fall inside
    // a gesture for its own index.
    std::set<juce::String> open;
    for (const auto& event : host.heard)
    {
        const auto index = event.fromFirstOccurrenceOf(" ", false, false);
        if (event.startsWith("begin"))
            open.insert(index);
        else if (event.startsWith("end"))
            open.erase(index);
        else
            EXPECT_EQ(open.count(index), 1u) << event << " outside a gesture";
    }
    // Every gesture that began also ended.
    EXPECT_TRUE(open.empty());
    const auto noise = juce::String(processor.apvts.getParameter("noise")->getParameterIndex());
    // The typed value was undone last, so its gesture's end is the final event the host hears.
    EXPECT_EQ(host.heard.strings.getLast(), "end " + noise);
    EXPECT_TRUE(host.heard.contains("change " + noise));
    // Undoing the load reports several parameters, so more than six events are expected.
    EXPECT_GT(host.heard.size(), 6); // the load moved several parameters
}

TEST_F(UndoTest, CtrlZUndoesCtrlShiftZAndCtrlYRedoAndEveryOtherKeyGoesToTheHost)
{
    // The host sets 40 and the editor's default then sets it back, which leaves one step: undo
    // gives 40, redo gives 0.
    setParameter(processor, Param::noise, 40.0f);
    editor->view.controlMenu.choose(Param::noise, ControlMenu::defaultValueItem);

    struct Case
    {
        // taken is what keyPressed returns. False means the key is left for the host.
        juce::KeyPress key;
        bool taken;
        float noiseAfter;
    };
    const Case cases[] = {
        { juce::KeyPress('z', Mods::ctrlModifier, 0), true, 40.0f },
        { juce::KeyPress('Z', Mods::ctrlModifier | Mods::shiftModifier, 0), true, 0.0f },
        { juce::KeyPress('z', Mods::ctrlModifier, 0), true, 40.0f },
        { juce::KeyPress('y', Mods::ctrlModifier, 0), true, 0.0f },
        { juce::KeyPress('y', Mods::ctrlModifier, 0), false, 0.0f }, // nothing to redo: the host's
        { juce::KeyPress(juce::KeyPress::spaceKey), false, 0.0f },
        { juce::KeyPress('z'), false, 0.0f },
        { juce::KeyPress('z', Mods::ctrlModifier | Mods::altModifier, 0), false, 0.0f },
        { juce::KeyPress('z', Mods::ctrlModifier, 0), true, 40.0f },
        { juce::KeyPress('z', Mods::ctrlModifier, 0), false, 40.0f }, // nothing to undo: the host's
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key.getTextDescription());
        // The cases run in order, and each starts from the history the case before left behind.
        EXPECT_EQ(editor->keyPressed(c.key), c.taken);
        EXPECT_EQ(parameterValue(processor, Param::noise), c.noiseAfter);
    }
}

TEST_F(UndoTest, TheBackgroundMenuStartsWithUndoAndRedoNamingTheirSteps)
{
    const auto firstItems = [this]
    {
        juce::StringArray texts;
        const auto menu = editor->view.editorMenu.createMenu();
        // The iterator is not recursive, and it stops after two items; disabled ones are marked
        // greyed.
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next() && texts.size() < 2;)
            texts.add(it.getItem().text + (it.getItem().isEnabled ? "" : " (greyed)"));
        return texts;
    };
    EXPECT_EQ(firstItems(), juce::StringArray("Undo (greyed)", "Redo (greyed)"));

    // The first default leaves no step, as the greyed Undo at the end shows. The host's 50 is no
    // step either, so the second default is the only one.
    editor->view.controlMenu.choose(Param::filterReso, ControlMenu::defaultValueItem);
    setParameter(processor, Param::filterReso, 50.0f);
    editor->view.controlMenu.choose(Param::filterReso, ControlMenu::defaultValueItem);
    // Undo runs through the menu item, whose text names the step.
    chooseFromBackgroundMenu("Undo Change Filter Reso");
    EXPECT_EQ(parameterValue(processor, Param::filterReso), 50.0f);
    EXPECT_EQ(firstItems(), juce::StringArray("Undo (greyed)", "Redo Change Filter Reso"));
}

// A project replaced by the host (on the message thread or one of its own) or by a program
// change ends the history: undo can't bring the old project's tuning, values or preset name into the new
// one, the keys go on to the host, and the preset bar shows the restored sound.
TEST_F(UndoTest, AHostsRestoreOrAProgramChangeEndsTheHistory)
{
    // A separate processor provides a project whose cutoff and preset name differ from the test's.
    NuboAudioProcessor saved;
    setParameter(saved, Param::filterFreq, 61.5f);
    saved.apvts.state.setProperty(PresetProperty::presetName, "Saved", nullptr);
    const auto project = savedState(saved);
    restore(processor, project);
    // Saving the sound as a preset lets the program-change case load the same sound the restores
    // bring.
    ASSERT_TRUE(processor.presetManager->savePreset("Saved")); // the same sound for a program change

    // The same project arrives three ways: restored on the message thread, restored on a thread of
    // its own that is joined, and loaded as a program change.
    const std::function<void()> restores[] = {
        [&] { restore(processor, project); },
        [&] { std::thread([&] { restore(processor, project); }).join(); },
        [&]
        {
            processor.programChange.setOn(true);
            processor.programChange.handleProgram(processor.presetManager->getAllPresets().indexOf("Saved"));
            processor.programChange.loadRequestedSound();
        },
    };
    for (const auto& restoreProject : restores)
    {
        // Three kinds of steps are made before each restore: a preset load, a tuning change and a
        // default value.
        editor->view.presetPanel.presetList.setSelectedItemIndex(2, juce::sendNotificationSync);
        processor.microtuning.loadScaleText("septimal.scl", septimalScale);
        chooseFromBackgroundMenu("Standard Tuning");
        editor->view.controlMenu.choose(Param::noise, ControlMenu::defaultValueItem);
        ASSERT_TRUE(history.canUndo());

        restoreProject();
        // Messages are delivered so that work a restore posts to the message thread runs before
        // the state is read.
        deliverPendingMessages();
        const auto restored = state();
        EXPECT_EQ(editor->view.presetPanel.presetList.getText(), "Saved");

        // With the history ended, Ctrl+Z goes to the host, and undo and redo leave the restored
        // state as it is.
        EXPECT_FALSE(editor->keyPressed(juce::KeyPress('z', Mods::ctrlModifier, 0)));
        history.undo();
        history.redo();
        deliverPendingMessages();
        EXPECT_EQ(state(), restored);
        EXPECT_FALSE(history.canUndo());
        EXPECT_EQ(history.getUndoName(), "");
    }
}

// A click on a control asks for no keyboard focus, so the host keeps its keys; the undo
// keys still reach the editor through the window it sits in, with nothing focused.
TEST_F(UndoTest, AClickTakesNoFocusAndTheUndoKeysReachTheEditorThroughItsWindow)
{
    // The editor is moved into a plain component with its own peer, which stands in for the host's
    // window.
    editor->removeFromDesktop();
    juce::Component window; // the host's window around the editor
    window.setBounds(editor->getBounds());
    window.addAndMakeVisible(*editor);
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    // Clicks go through the window's peer rather than the editor's. Messages are delivered after
    // each click because the toggle reports its click asynchronously.
    const auto click = [&](juce::Component& component, juce::Point<int> where)
    {
        for (const auto mods : { Mods(Mods::leftButtonModifier), Mods() })
        {
            time += 50;
            window.getPeer()->handleMouseEvent(
                juce::MouseInputSource::InputSourceType::mouse, window.getLocalPoint(&component, where).toFloat(), mods,
                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        }
        deliverPendingMessages();
    };

    setParameter(processor, Param::noise, 40.0f);
    struct Case
    {
        const char* what;
        juce::Component& component;
        juce::Point<int> where;
    };
    const Case cases[] = {
        { "a knob", editor->view.knob(Param::noise).slider, { 50, 45 } },
        { "a fader", editor->view.fader(Param::envDecay).slider, { 20, 200 } },
        { "the poly toggle", editor->view.toggle(Param::polyMode).button, { 5, 5 } },
        { "a preset button", editor->view.presetPanel.nextPresetButton, { 5, 5 } },
        { "the background", editor->view.mainContainer, { 700, 590 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        click(c.component, c.where);
        // After each click nothing holds keyboard focus.
        EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), nullptr);
    }

    editor->view.controlMenu.choose(Param::noise, ControlMenu::defaultValueItem);
    const auto noise = parameterValue(processor, Param::noise);
    // Ctrl+Z, sent to the window with nothing focused, still reaches the editor and undoes the
    // default. Space is not taken, so it stays with the host.
    EXPECT_TRUE(window.getPeer()->handleKeyPress(juce::KeyPress('z', Mods::ctrlModifier, 0)));
    EXPECT_NE(parameterValue(processor, Param::noise), noise) << "undone";
    EXPECT_FALSE(window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::spaceKey)));
    // The window is a local and is destroyed before the fixture's editor, so the editor is taken
    // out of it first.
    window.removeChildComponent(editor.get());
}
