// The Standalone's keyboard strip in the editor: notes from the mouse and the computer's
// keys, the window growing by the strip, and the notes reaching the processor's MIDI
// input beside a device's. Opens a window: needs a display (Xvfb in the tests).
#include "plugin/StandaloneKeyboard.h"
#include "tests/plugin/UiTestSupport.h"
#include "tests/support/WindowManagerAtoms.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Every note the state hears, as "on 60 0.80" or "off 60".
struct NoteLog : juce::MidiKeyboardState::Listener
{
    void handleNoteOn(juce::MidiKeyboardState*, int, int note, float velocity) override
    {
        notes.add("on " + juce::String(note) + " " + juce::String(velocity, 2));
    }
    void handleNoteOff(juce::MidiKeyboardState*, int, int note, float) override
    {
        notes.add("off " + juce::String(note));
    }
    juce::StringArray notes;
};

class KeyboardStripTest : public testing::Test
{
protected:
    KeyboardStripTest()
    {
        state.addListener(&log);
        editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        editor->setVisible(true);
        editor->showKeyboard(&state);
        strip().isKeyDown = [this](int keyCode) { return held.count(keyCode) > 0; };
    }

    ~KeyboardStripTest() override
    {
        editor.reset();
        state.removeListener(&log);
        deliverPendingMessages();
    }

    KeyboardStrip& strip() { return *editor->getKeyboard(); }

    void mouse(juce::Point<float> where, juce::ModifierKeys mods)
    {
        time += 50;
        editor->getPeer()->handleMouseEvent(
            juce::MouseInputSource::InputSourceType::mouse, editor->getLocalPoint(&strip(), where), mods,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    // A key goes down or up, as the window reports it to the focused strip.
    void key(char character, bool down)
    {
        if (down)
        {
            held.insert(character);
            strip().keyPressed(juce::KeyPress(character));
        }
        else
        {
            held.erase(character);
        }
        strip().keyStateChanged(down);
    }

    const WindowManagerAtoms atoms;
    ProcessorWithPresetFolder fixture;
    juce::MidiKeyboardState state;
    NoteLog log;
    std::unique_ptr<NuboAudioProcessorEditor> editor = std::make_unique<NuboAudioProcessorEditor>(fixture.processor);
    std::set<int> held;
    juce::int64 time = juce::Time::currentTimeMillis();
};
} // namespace

TEST_F(KeyboardStripTest, TheWindowGrowsByTheStripAtTheEditorsScaleAndShrinksBackWhenItIsHidden)
{
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 1064, 604 + KeyboardStrip::designHeight));
    editor->setSize(2128, 2 * (604 + KeyboardStrip::designHeight));
    EXPECT_EQ(editor->getLocalArea(&strip(), strip().getLocalBounds()),
              juce::Rectangle<int>(0, 2 * 604, 2128, 2 * KeyboardStrip::designHeight));
    editor->showKeyboard(nullptr);
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 2128, 2 * 604));
    EXPECT_EQ(editor->getKeyboard(), nullptr);
}

// A key struck near its top plays softly, near its bottom loudly; letting go stops it.
TEST_F(KeyboardStripTest, TheMousePlaysAKeySofterAtItsTopAndLouderAtItsBottom)
{
    const float x = strip().getKeyStartPosition(60) + 5.0f; // middle C, a white key
    const float height = static_cast<float>(KeyboardStrip::designHeight);
    for (const float y : { 0.1f * height, 0.95f * height })
    {
        mouse({ x, y }, juce::ModifierKeys::leftButtonModifier);
        mouse({ x, y }, {});
    }
    ASSERT_EQ(log.notes.size(), 4);
    EXPECT_TRUE(log.notes[0].startsWith("on 60 "));
    EXPECT_EQ(log.notes[1], "off 60");
    EXPECT_TRUE(log.notes[2].startsWith("on 60 "));
    EXPECT_LT(log.notes[0].fromLastOccurrenceOf(" ", false, false).getFloatValue(), 0.3f);
    EXPECT_GT(log.notes[2].fromLastOccurrenceOf(" ", false, false).getFloatValue(), 0.8f);
}

// Z and X move the octave, C and V the loudness; a key let go stops the note it started
// even after the octave moved; losing the focus releases every key held.
TEST_F(KeyboardStripTest, TheComputersKeysPlayShiftAndAreReleasedWhenTheFocusGoes)
{
    key('a', true);
    key('x', true);
    key('x', false);
    key('w', true);
    key('a', false);
    key('v', true);
    key('v', false);
    key('c', true);
    key('c', false);
    key('c', true);
    key('c', false);
    key('k', true);
    key('z', true);
    key('z', false);
    key('z', true);
    key('z', false);
    key('j', true);
    strip().focusLost(juce::Component::focusChangedDirectly);
    EXPECT_EQ(log.notes.joinIntoString(", "),
              "on 60 0.80, on 73 0.80, off 60, on 84 0.70, on 59 0.70, off 73, off 59, off 84");

    EXPECT_FALSE(strip().keyPressed(juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE(strip().keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_EQ(strip().getOctave(), 4);
}

// Ctrl+Z pressed while the strip has the focus reaches the editor, which undoes.
TEST_F(KeyboardStripTest, TheEditorsKeysWorkWhileTheStripHasTheFocus)
{
    setParameter(fixture.processor, Param::noise, 40.0f);
    editor->view.controlMenu.choose(Param::noise, ControlMenu::defaultValueItem);
    strip().grabKeyboardFocus();
    ASSERT_TRUE(strip().hasKeyboardFocus(false));
    editor->getPeer()->handleKeyPress(juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_EQ(parameterValue(fixture.processor, Param::noise), 40.0f);
}

// The strip's notes go to the processor; a device's notes light the keys without being
// played twice.
TEST(StandaloneKeyboard, TheStripsNotesReachTheProcessorAndADevicesNotesOnlyLightTheKeys)
{
    juce::MidiMessageCollector processorInput;
    processorInput.reset(48000.0);
    juce::AudioDeviceManager devices;
    StandaloneKeyboard keyboard(processorInput, devices);

    keyboard.state.noteOn(1, 64, 0.5f);
    keyboard.handleIncomingMidiMessage(nullptr, juce::MidiMessage::noteOn(2, 67, 0.9f));
    EXPECT_TRUE(keyboard.state.isNoteOn(2, 67));
    keyboard.handleIncomingMidiMessage(nullptr, juce::MidiMessage::noteOff(2, 67));
    EXPECT_FALSE(keyboard.state.isNoteOn(2, 67));
    keyboard.state.noteOff(1, 64, 0.0f);

    juce::MidiBuffer played;
    processorInput.removeNextBlockOfMessages(played, 48000);
    juce::StringArray messages;
    for (const auto event : played)
        messages.add(event.getMessage().getDescription());
    EXPECT_EQ(messages, juce::StringArray(juce::MidiMessage::noteOn(1, 64, 0.5f).getDescription(),
                                          juce::MidiMessage::noteOff(1, 64, 0.0f).getDescription()));
}
