// The tempo choices in the editor: the LFO Rate control's "Sync to Tempo" submenu and
// what the Rate knob shows while synced, the arpeggiator's dialog and caption, and the
// history's steps for each. Opens windows: needs a display (Xvfb in the tests).
#include "tests/plugin/UiTestSupport.h"
#include "tests/support/WindowManagerAtoms.h"

#include <gtest/gtest.h>

namespace
{
using Kind = NoteValue::Kind;
using Base = NoteValue::Base;

// Built from UTF-8 so the ellipsis is one character, as in the background menu's item text;
// findItem compares whole strings, so "Arpeggiator..." with three dots would not match.
const juce::String arpeggiatorItem = juce::String::fromUTF8("Arpeggiator\u2026");

// Searches submenus too, because the iterator is made with its recursive flag set, and returns the
// first item whose text equals the given text, or nullptr if none does. The pointer points into
// the menu, so it is only usable while that menu object lives.
const juce::PopupMenu::Item* findItem(const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();
    return nullptr;
}

class TempoEditorTest : public testing::Test
{
protected:
    // Resets the editor, then drains the message queue, so any callbacks posted while the editor
    // is destroyed run while the processor and fixture still exist.
    ~TempoEditorTest() override
    {
        editor.reset();
        deliverPendingMessages();
    }

    // The Rate control's submenu as it opens now.
    juce::PopupMenu syncMenu()
    {
        // Built afresh on each call, so ticks and contents reflect the current tempo choices
        // rather than those of an earlier menu.
        const auto menu = editor->view.controlMenu.buildMenu(Param::lfoRate);
        const auto* sync = findItem(menu, "Sync to Tempo");
        // Returns an empty menu when the item or its submenu is absent, so callers get failed
        // expectations instead of a null dereference.
        return sync != nullptr && sync->subMenu != nullptr ? *sync->subMenu : juce::PopupMenu();
    }

    // Runs the item's action directly, without showing a popup. Because the submenu is searched
    // recursively, items inside the dotted and triplet columns are found by text as well.
    void chooseSync(const juce::String& text)
    {
        const auto menu = syncMenu();
        const auto* item = findItem(menu, text);
        // ASSERT in a void helper returns only from the helper, so the calling test goes on after
        // recording the failure.
        ASSERT_NE(item, nullptr) << text;
        item->action();
    }

    // Goes through the same background-menu item a user would choose. It returns the panel that
    // the arpeggiator menu now holds.
    ArpeggiatorPanel& openArpeggiator()
    {
        const auto menu = editor->view.editorMenu.createMenu();
        findItem(menu, arpeggiatorItem)->action();
        return *editor->view.arpeggiatorMenu.getPanel();
    }

    // JUCE's triggerClick posts the click asynchronously, so the queue is drained before any
    // caller reads the settings the click changed.
    void click(juce::Button& button)
    {
        button.triggerClick();
        deliverPendingMessages();
    }

    // Types a value into a bar's text, as a click on it lets the user do.
    static void typeInto(juce::Slider& bar, const juce::String& text)
    {
        // The slider's text box is its Label child; setting that label's text with a synchronous
        // notification makes the slider parse it as if typed. The loop stops at the first label it
        // finds.
        for (auto* child : bar.getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                return label->setText(text, juce::sendNotificationSync);
        ADD_FAILURE() << "the bar has no text";
    }

    // A saved state of this processor with other tempo choices.
    juce::MemoryBlock stateWith(const TempoChoices& choices)
    {
        // Puts the choices in only long enough to save, then sets the earlier ones back, so the
        // processor keeps its current choices while the returned block carries the other ones.
        const auto now = processor.tempoSettings.get();
        processor.tempoSettings.set(choices);
        auto state = savedState(processor);
        processor.tempoSettings.set(now);
        return state;
    }

    // Renders the whole editor at its current size, so two snapshots can be compared pixel by
    // pixel.
    juce::Image snapshot() { return editor->createComponentSnapshot(editor->getLocalBounds()); }
    juce::Rectangle<int> areaOf(juce::Component& component)
    {
        // Converts the component's bounds into editor coordinates, the frame that the snapshots
        // use.
        return editor->getLocalArea(&component, component.getLocalBounds());
    }

    RotaryKnob& rateKnob() { return editor->view.knob(Param::lfoRate); }
    juce::Label& arpCaption() { return editor->view.arpeggiatorMenu.caption; }

    // Declaration order matters here: the atoms are built before anything opens a window, the
    // processor reference binds to the fixture constructed just above it, and the editor is built
    // last from that processor and destroyed first.
    const WindowManagerAtoms atoms;
    ProcessorWithPresetFolder fixture;
    NuboAudioProcessor& processor = fixture.processor;
    std::unique_ptr<NuboAudioProcessorEditor> editor = std::make_unique<NuboAudioProcessorEditor>(processor);
};
} // namespace

// Off, then three columns of the same eight lengths: plain, dotted and triplet, the
// latter two under a title. The current choice is ticked; choosing an item sets it.
TEST_F(TempoEditorTest, TheSyncSubmenuOffersOffAndEveryNoteValueAndSetsTheChoice)
{
    juce::StringArray texts, enabled, breaks;
    const auto menu = syncMenu();
    // Without the recursive flag the iterator walks only the submenu's own items, so the "Dotted"
    // and "Triplet" column titles appear in the list as items of their own.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        texts.add(it.getItem().text);
        enabled.add(it.getItem().isEnabled ? "1" : "0");
        if (it.getItem().shouldBreakAfter)
            breaks.add(it.getItem().text);
    }
    // 27 entries: Off, eight plain lengths, the "Dotted" title, eight dotted lengths, the
    // "Triplet" title and eight triplets.
    EXPECT_EQ(texts.joinIntoString(","), "Off,4/1,2/1,1/1,1/2,1/4,1/8,1/16,1/32,"
                                         "Dotted,4/1 .,2/1 .,1/1 .,1/2 .,1/4 .,1/8 .,1/16 .,1/32 .,"
                                         "Triplet,4/1 T,2/1 T,1/1 T,1/2 T,1/4 T,1/8 T,1/16 T,1/32 T");
    // The zeros fall at index 9 ("Dotted") and index 18 ("Triplet"): titles are not choosable, and
    // every length is.
    EXPECT_EQ(enabled.joinIntoString(""), "111111111011111111011111111");
    // A break after the last plain and the last dotted item is what splits the lengths into three
    // columns.
    EXPECT_EQ(breaks, juce::StringArray({ "1/32", "1/32 ." }));

    struct Case
    {
        const char* item;
        std::optional<NoteValue> expected;
    };
    // Each case changes the choice left by the case before it, and the list ends on Off so the
    // test finishes unsynced.
    const Case cases[] = {
        { "1/8 T", NoteValue(Base::eighth, Kind::triplet) },
        { "4/1", NoteValue(Base::fourWholes) },
        { "1/4 .", NoteValue(Base::quarter, Kind::dotted) },
        { "1/32 T", NoteValue(Base::thirtySecond, Kind::triplet) },
        { "Off", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.item);
        chooseSync(c.item);
        // Off is stored as an empty optional rather than as a note value.
        EXPECT_EQ(processor.tempoSettings.get().lfoSync, c.expected);
        juce::StringArray ticked;
        const auto now = syncMenu();
        for (juce::PopupMenu::MenuItemIterator it(now); it.next();)
            if (it.getItem().isTicked)
                ticked.add(it.getItem().text);
        // Exactly one item is ticked after each choice, Off included.
        EXPECT_EQ(ticked, juce::StringArray(c.item));
        const auto rateMenu = editor->view.controlMenu.buildMenu(Param::lfoRate);
        // The parent "Sync to Tempo" item is ticked only while some note value is chosen.
        EXPECT_EQ(findItem(rateMenu, "Sync to Tempo")->isTicked, c.expected.has_value());
    }
    const auto waveformMenu = editor->view.controlMenu.buildMenu(Param::lfoWaveform);
    // The submenu belongs to the Rate control alone; other LFO controls do not offer it.
    EXPECT_EQ(findItem(waveformMenu, "Sync to Tempo"), nullptr);
}

// While synced the value box shows the note value and the dial is veiled; the knob
// still moves its parameter, whose text for the host stays its own. Off, every pixel is
// as before. A restore or an undo shows at the notifier's tick.
TEST_F(TempoEditorTest, WhileSyncedTheRateKnobShowsTheNoteValueOverADimmedDial)
{
    auto& rate = rateKnob();
    // Kept so the knob can be put back after it is moved, which keeps parameterText valid for the
    // cases below.
    const double rateValue = rate.slider.getValue();
    // Taken before any sync so later snapshots can be compared with the unsynced look.
    const auto fresh = snapshot();
    const auto parameterText = rate.slider.getTextFromValue(rate.slider.getValue());
    auto* parameter = processor.apvts.getParameter("lfoRate");
    const auto hostText = parameter->getCurrentValueAsText();

    // After this, the changed pixels must all lie within the knob's own area, and the host's text
    // must be unchanged.
    chooseSync("1/8 T");
    EXPECT_EQ(rate.slider.getTextFromValue(rate.slider.getValue()), "1/8 T");
    EXPECT_TRUE(rate.isDimmed());
    const auto changes = changedPixels(fresh, snapshot(), areaOf(rate));
    EXPECT_GT(changes.inside, 0);
    EXPECT_EQ(changes.outside, 0);
    EXPECT_EQ(parameter->getCurrentValueAsText(), hostText);

    // While synced the slider still writes its parameter (here its maximum), but the value box
    // keeps showing the note value.
    rate.slider.setValue(rate.slider.getMaximum(), juce::sendNotificationSync);
    EXPECT_EQ(parameterValue(processor, Param::lfoRate), static_cast<float>(rate.slider.getMaximum()));
    EXPECT_EQ(rate.slider.getTextFromValue(rate.slider.getValue()), "1/8 T");
    rate.slider.setValue(rateValue, juce::sendNotificationSync);

    struct Case
    {
        const char* what;
        std::function<void()> act;
        juce::String text; // empty: the parameter's own
    };
    TempoChoices dotted;
    dotted.lfoSync = NoteValue(Base::quarter, Kind::dotted);
    // The cases run in order, each on what the one before left: undo takes sync off, redo brings
    // back 1/8 T, and the two restores load states saved with other choices. stateWith({}) saves
    // default choices, which carry no sync.
    const Case cases[] = {
        { "undone", [&] { processor.editHistory.undo(); }, {} },
        { "redone", [&] { processor.editHistory.redo(); }, "1/8 T" },
        { "restored dotted", [&] { restore(processor, stateWith(dotted)); }, "1/4 ." },
        { "restored without sync", [&] { restore(processor, stateWith({})); }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.act();
        // The view updates only at the notifier's tick, so the test delivers the pending news by
        // hand before reading the knob.
        processor.modelNotifier.deliverPendingNews();
        const auto expected = c.text.isEmpty() ? parameterText : c.text;
        EXPECT_EQ(rate.slider.getTextFromValue(rate.slider.getValue()), expected);
        // The dial is veiled exactly when a note value is shown.
        EXPECT_EQ(rate.isDimmed(), c.text.isNotEmpty());
    }
    // With an empty area no pixel anywhere may differ, so after sync is gone the whole editor must
    // match the fresh snapshot.
    EXPECT_EQ(changedPixels(fresh, snapshot(), {}).outside, 0);
}

// "Arpeggiator…" follows MPE in the background menu and opens the settings over the
// editor; each control sets its choice at once.
TEST_F(TempoEditorTest, TheArpeggiatorDialogsControlsSetTheSettings)
{
    juce::StringArray texts;
    const auto background = editor->view.editorMenu.createMenu();
    for (juce::PopupMenu::MenuItemIterator it(background); it.next();)
        texts.add(it.getItem().text);
    // Comparing indices in the flat top-level list checks that the item comes directly after
    // "MPE".
    EXPECT_EQ(texts.indexOf(arpeggiatorItem), texts.indexOf("MPE") + 1) << texts.joinIntoString(", ");

    auto& panel = openArpeggiator();
    ASSERT_NE(editor->view.arpeggiatorMenu.getOpenDialog(), nullptr);
    EXPECT_EQ(editor->view.arpeggiatorMenu.getOpenDialog()->getName(), "Arpeggiator");
    // This processor was made without the Standalone wrapper type, so its panel has no tempo
    // field.
    EXPECT_EQ(panel.tempoBar, nullptr);

    // Reads the settings anew on each call, so every case sees the result of its own action.
    const auto arp = [this] { return processor.tempoSettings.get().arpeggiator; };
    struct Case
    {
        const char* what;
        std::function<void()> act;
        std::function<bool(const ArpeggiatorSettings&)> holds;
    };
    // The cases build on each other: "off" still expects latch, set by the case before, and the
    // last two gate cases show that 0 is raised to the least gate, 5.
    const Case cases[] = {
        { "on", [&] { click(panel.onButton); }, [](const auto& s) { return s.on; } },
        { "down-up", [&] { click(panel.modeButtons[3]); },
          [](const auto& s) { return s.mode == ArpPattern::Mode::downUp; } },
        { "random", [&] { click(panel.modeButtons[5]); },
          [](const auto& s) { return s.mode == ArpPattern::Mode::random; } },
        { "1/4", [&] { click(panel.rateButtons[0]); },
          [](const auto& s) { return s.rate == NoteValue(Base::quarter); } },
        { "1/8 T", [&] { click(panel.rateButtons[5]); },
          [](const auto& s) { return s.rate == NoteValue(Base::eighth, Kind::triplet); } },
        { "1/32 .", [&] { click(panel.rateButtons[10]); },
          [](const auto& s) { return s.rate == NoteValue(Base::thirtySecond, Kind::dotted); } },
        { "4 octaves", [&] { click(panel.octaveButtons[3]); }, [](const auto& s) { return s.octaves == 4; } },
        { "gate", [&] { panel.gateBar.setValue(72.0, juce::sendNotificationSync); },
          [](const auto& s) { return s.gate == 72.0f; } },
        { "gate at its least", [&] { panel.gateBar.setValue(0.0, juce::sendNotificationSync); },
          [](const auto& s) { return s.gate == 5.0f; } },
        { "latch", [&] { click(panel.latchButton); }, [](const auto& s) { return s.latch; } },
        { "off", [&] { click(panel.onButton); }, [](const auto& s) { return !s.on && s.latch; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_TRUE(c.holds(arp()));
    }
    // The rate buttons act as one group: after choosing index 10, the earlier choice at index 5 is
    // no longer toggled, though it keeps its caption.
    EXPECT_EQ(panel.rateButtons[5].getButtonText(), "1/8 T");
    EXPECT_TRUE(panel.rateButtons[10].getToggleState());
    EXPECT_FALSE(panel.rateButtons[5].getToggleState());
    // The least gate reads "5 %", with a space before the sign.
    EXPECT_EQ(panel.gateBar.getTextFromValue(panel.gateBar.getValue()), "5 %");
}

// Each change made in the editor is one step; undo brings back the choices before it,
// redo those after, and the view follows (the caption, the open dialog, the Rate knob).
TEST_F(TempoEditorTest, EveryChangeIsOneStepThatUndoAndRedoWalk)
{
    // Opened once; the same panel stays open through every step, so the checks after undo and redo
    // test that the open dialog follows the history.
    auto& panel = openArpeggiator();
    struct Case
    {
        const char* step;
        std::function<void()> act;
    };
    // Each name is the undo name that its action must produce. Both sync steps come first, so the
    // later arpeggiator steps run with LFO sync off.
    const Case cases[] = {
        { "Sync LFO to 1/16 .", [&] { chooseSync("1/16 ."); } },
        { "LFO Sync Off", [&] { chooseSync("Off"); } },
        { "Arpeggiator On", [&] { click(panel.onButton); } },
        { "Arpeggiator Mode As Played", [&] { click(panel.modeButtons[4]); } },
        { "Arpeggiator Rate 1/8 .", [&] { click(panel.rateButtons[4]); } },
        { "Arpeggiator Octaves 2", [&] { click(panel.octaveButtons[1]); } },
        { "Arpeggiator Gate 80 %", [&] { panel.gateBar.setValue(80.0, juce::sendNotificationSync); } },
        { "Arpeggiator Gate 30 %",
          [&]
          {
              // The three moves between drag start and drag end must make one step, named after
              // the final value, 30 %.
              panel.gateBar.onDragStart();
              for (const double value : { 70.0, 50.0, 30.0 })
                  panel.gateBar.setValue(value, juce::sendNotificationSync);
              panel.gateBar.onDragEnd();
          } },
        { "Arpeggiator Gate 40 %", [&] { typeInto(panel.gateBar, "40"); } },
        { "Arpeggiator Latch On", [&] { click(panel.latchButton); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.step);
        // Both recorded before acting, so undo can be checked to return exactly to them.
        const auto before = processor.tempoSettings.get();
        const auto stepBefore = processor.editHistory.getUndoName();
        c.act();
        const auto after = processor.tempoSettings.get();
        // A step that changes nothing would make the undo checks empty, so the test stops here.
        ASSERT_NE(after, before);
        EXPECT_EQ(processor.editHistory.getUndoName(), c.step);

        // Undo must restore the choices, the previous undo name and the view: the caption, the On
        // button and the gate bar.
        processor.editHistory.undo();
        processor.modelNotifier.deliverPendingNews();
        EXPECT_EQ(processor.tempoSettings.get(), before);
        EXPECT_EQ(processor.editHistory.getUndoName(), stepBefore);
        EXPECT_EQ(arpCaption().isVisible(), before.arpeggiator.on);
        EXPECT_EQ(panel.onButton.getToggleState(), before.arpeggiator.on);
        EXPECT_EQ(panel.gateBar.getValue(), before.arpeggiator.gate);
        EXPECT_EQ(processor.editHistory.getRedoName(), c.step);

        // Redo must bring back the new choices, with the Rate knob's veil and the As Played button
        // following them.
        processor.editHistory.redo();
        processor.modelNotifier.deliverPendingNews();
        EXPECT_EQ(processor.tempoSettings.get(), after);
        EXPECT_EQ(rateKnob().isDimmed(), after.lfoSync.has_value());
        EXPECT_EQ(panel.modeButtons[4].getToggleState(), after.arpeggiator.mode == ArpPattern::Mode::asPlayed);
    }

    // Choosing the mode that is already set must not add a step or change anything.
    const auto before = processor.tempoSettings.get();
    click(panel.modeButtons[4]); // already chosen: nothing to undo
    EXPECT_EQ(processor.editHistory.getUndoName(), "Arpeggiator Latch On");
    EXPECT_EQ(processor.tempoSettings.get(), before);
}

// Off, the editor shows nothing of the arpeggiator; while on, "ARP" shows on the top line
// beside the MPE caption and nothing else changes. A restored state shows too.
TEST_F(TempoEditorTest, TheArpCaptionShowsWhileTheArpeggiatorIsOnAndLeavesNoTrace)
{
    // Taken before the arpeggiator is on, so the caption's pixels can be isolated later.
    const auto fresh = snapshot();
    auto& panel = openArpeggiator();
    click(panel.onButton);
    // Closes the dialog; the close completes only once the queue is drained, which the assert then
    // checks.
    editor->view.arpeggiatorMenu.getOpenDialog()->exitModalState(0);
    deliverPendingMessages();
    ASSERT_EQ(editor->view.arpeggiatorMenu.getOpenDialog(), nullptr);

    EXPECT_TRUE(arpCaption().isVisible());
    EXPECT_EQ(arpCaption().getText(), "ARP");
    const auto on = snapshot();
    const auto changes = changedPixels(fresh, on, areaOf(arpCaption()));
    EXPECT_GT(changes.inside, 0);
    EXPECT_EQ(changes.outside, 0);

    // Configures a lower zone with 15 member channels so the MPE caption shows; the ARP caption's
    // right edge must meet the MPE caption's left edge.
    auto mpe = processor.mpe.getSettings();
    mpe.configure(MpeSettings::lowerMaster, 15);
    processor.mpe.setSettings(mpe);
    processor.modelNotifier.deliverPendingNews();
    const auto mpeArea = areaOf(editor->view.mpeMenu.caption);
    EXPECT_EQ(areaOf(arpCaption()).getRight(), mpeArea.getX());
    // Default MPE settings again, so the caption check below compares with the fresh state.
    processor.mpe.setSettings({});
    processor.modelNotifier.deliverPendingNews();

    const auto background = editor->view.editorMenu.createMenu();
    EXPECT_TRUE(findItem(background, arpeggiatorItem)->isTicked);

    // Default choices have the arpeggiator off, so the caption hides and the whole editor must
    // match the fresh snapshot.
    processor.tempoSettings.set({});
    processor.modelNotifier.deliverPendingNews();
    EXPECT_FALSE(arpCaption().isVisible());
    EXPECT_EQ(changedPixels(fresh, snapshot(), {}).outside, 0);

    // Only the on flag is set; a restore alone, followed by a tick, must bring the caption back.
    TempoChoices restored;
    restored.arpeggiator.on = true;
    restore(processor, stateWith(restored));
    processor.modelNotifier.deliverPendingNews();
    EXPECT_TRUE(arpCaption().isVisible());
}

// The dialog takes the editor's zoom, as the other dialogs do.
TEST_F(TempoEditorTest, TheDialogOpensAtTheEditorsScale)
{
    // Recorded on the first pass, at scale 1; that pass compares the width with itself. At 1.5 a
    // width of 400 would be expected near 600, within 2 pixels for rounding.
    float widthAtOne = 0.0f;
    for (const float scale : { 1.0f, 1.5f, 2.0f })
    {
        SCOPED_TRACE(scale);
        // The editor's zoom follows its size as a multiple of the design size.
        editor->setSize(juce::roundToInt(NuboAudioProcessorEditor::designWidth * scale),
                        juce::roundToInt(NuboAudioProcessorEditor::designHeight * scale));
        openArpeggiator();
        auto* dialog = editor->view.arpeggiatorMenu.getOpenDialog();
        ASSERT_NE(dialog, nullptr);
        const auto onScreen = editor->getLocalArea(dialog, dialog->getLocalBounds()).toFloat();
        if (scale == 1.0f)
            widthAtOne = onScreen.getWidth();
        EXPECT_NEAR(onScreen.getWidth(), scale * widthAtOne, 2.0f);
        // The scaled dialog must fit wholly inside the editor.
        EXPECT_TRUE(editor->getLocalBounds().toFloat().contains(onScreen));
        // Closed before the next pass opens another one.
        dialog->exitModalState(0);
        deliverPendingMessages();
    }
}

// Only the Standalone plays at a tempo of its own: its dialog has the field, a plug-in's not.
TEST(TempoEditorStandaloneTest, OnlyTheStandalonesDialogSetsItsOwnTempo)
{
    const WindowManagerAtoms atoms;
    // The wrapper type is a static setting read when a processor is created, so it is set to
    // Standalone just before the fixture constructs its processor.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
    {
        ProcessorWithPresetFolder fixture;
        auto& processor = fixture.processor;
        // Reset straight after construction so processors made later in the run are not created as
        // Standalone.
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        NuboAudioProcessorEditor editor(processor);
        editor.view.arpeggiatorMenu.openDialog();
        auto* panel = editor.view.arpeggiatorMenu.getPanel();
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->tempoBar, nullptr);
        // A new Standalone processor starts at 120 BPM.
        EXPECT_EQ(panel->tempoBar->getTextFromValue(panel->tempoBar->getValue()), "120 BPM");

        panel->tempoBar->setValue(128.0, juce::sendNotificationSync);
        // The change also becomes one undo step named after the new tempo.
        EXPECT_EQ(processor.tempoSettings.get().ownTempo, 128.0);
        EXPECT_EQ(processor.editHistory.getUndoName(), "Tempo 128 BPM");
        // Values outside the range are clamped: 5 becomes 20 and 5000 becomes 999.
        for (const auto& [typed, expected] : { std::pair{ 5.0, 20.0 }, std::pair{ 5000.0, 999.0 } })
        {
            panel->tempoBar->setValue(typed, juce::sendNotificationSync);
            EXPECT_EQ(processor.tempoSettings.get().ownTempo, expected);
        }
        // The open dialog is deleted before the editor and processor leave this scope.
        delete editor.view.arpeggiatorMenu.getOpenDialog();
    }
    // Drained after the scope, so messages posted by the teardown run before the test ends.
    deliverPendingMessages();
}
