// The Program Change switch in the editor's background menu, kept for every instance, and
// the hand-over of a received program change to the message thread.
#include "tests/plugin/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The label the menu must show. programChangeItem matches items by this exact text, so a different
// label makes the lookup return null.
const juce::String itemText{ "Program Change Selects Sounds" };

const juce::PopupMenu::Item* programChangeItem(const juce::PopupMenu& menu)
{
    // Walks every item and keeps the last one whose text matches. It stays null when none does,
    // which the first test checks with ASSERT_NE before using it.
    const juce::PopupMenu::Item* found = nullptr;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text == itemText)
            found = &it.getItem();
    return found;
}

void play(NuboAudioProcessor& processor, std::initializer_list<juce::MidiMessage> messages)
{
    // One stereo block of 256 samples. Every message sits at sample 0, so processBlock sees them
    // in the order given.
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    for (const auto& message : messages)
        midi.addEvent(message, 0);
    processor.processBlock(buffer, midi);
}
} // namespace

TEST(ProgramChangeMenu, TheLastItemSwitchesEveryInstanceAndIsKeptInTheSettingsFile)
{
    // Both processors exist before the switch is touched, so the second can only learn of it
    // through the shared settings.
    NuboAudioProcessor first, second;
    auto editor = std::make_unique<NuboAudioProcessorEditor>(first);
    const auto menu = editor->view.editorMenu.createMenu();
    const auto* item = programChangeItem(menu);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isTicked) << "off by default";
    EXPECT_FALSE(first.programChange.isOn());

    // Running the item's action does what a click on it does: it turns the switch on and writes it
    // to the settings file.
    item->action();
    EXPECT_TRUE(first.programChange.isOn());
    EXPECT_TRUE(first.userSettings.programChangeSelectsSounds());

    auto secondEditor = std::make_unique<NuboAudioProcessorEditor>(second);
    const auto secondMenu = secondEditor->view.editorMenu.createMenu();
    EXPECT_TRUE(programChangeItem(secondMenu)->isTicked) << "the other instance follows when its menu opens";
    EXPECT_TRUE(second.programChange.isOn());
    EXPECT_TRUE(NuboAudioProcessor().programChange.isOn()) << "a new instance starts with it on";

    // Switching it off through the second menu also reaches new instances, and leaves the setting
    // off for later tests.
    programChangeItem(secondMenu)->action();
    EXPECT_FALSE(NuboAudioProcessor().programChange.isOn());
    secondEditor.reset();
    editor.reset();
    deliverPendingMessages();
}

// In a host the program change arrives on the audio thread; the message thread's timer
// loads the sound soon after, and the preset bar shows it.
TEST(ProgramChangeMenu, AReceivedProgramChangeIsLoadedOnTheMessageThread)
{
    ProcessorWithPresetFolder fixture;
    auto& processor = fixture.processor;
    processor.prepareToPlay(48000.0, 256);
    processor.programChange.setOn(true);
    auto editor = std::make_unique<NuboAudioProcessorEditor>(processor);

    // Program 5 is expected to select Brassy from the fixture's folder. Right after processBlock
    // the preset is still Init, since loading waits for the message thread.
    play(processor, { juce::MidiMessage::controllerEvent(1, 0, 0), juce::MidiMessage::programChange(1, 5) });
    EXPECT_EQ(fixture.manager().getCurrentPreset(), "Init");
    // Polls at most 200 times with 5 ms sleeps, about one second, delivering messages so the timer
    // can run. It stops as soon as the preset changes.
    for (int attempt = 0; attempt < 200 && fixture.manager().getCurrentPreset() == "Init"; ++attempt)
    {
        juce::Thread::sleep(5);
        deliverPendingMessages();
    }
    EXPECT_EQ(fixture.manager().getCurrentPreset(), "Brassy");
    EXPECT_EQ(editor->view.presetPanel.presetList.getText(), "Brassy");

    processor.programChange.setOn(false);
    play(processor, { juce::MidiMessage::programChange(1, 2) });
    // With the switch off there is nothing to wait for, so one 100 ms pause and one delivery must
    // still leave Brassy.
    juce::Thread::sleep(100);
    deliverPendingMessages();
    EXPECT_EQ(fixture.manager().getCurrentPreset(), "Brassy") << "switched off, it is ignored";
    editor.reset();
}
