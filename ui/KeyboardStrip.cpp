/*
 * Turns a MIDI keyboard component into a strip from C1 to C8 that plays the shared keyboard state
 * on channel 1, with JUCE's own key mappings replaced by its own. keyPressed handles the octave
 * and velocity keys and claims the note keys. keyStateChanged then compares every note key with
 * soundingNotes to start and stop notes. soundingNotes records the note each computer key started,
 * so its release stops that same note; releaseKeys ends them all on focus loss or destruction.
 */
#include "ui/KeyboardStrip.h"

#include "ui/Palette.h"

namespace
{
const char noteKeys[] = "awsedftgyhujk";
constexpr int channel = 1;
constexpr int lowestNote = 24;   // C1
constexpr int highestNote = 108; // C8
constexpr int highestOctave = 9;
constexpr float velocityStep = 0.1f;
constexpr float mouseVelocity = 1.0f; // at the bottom of a key; the mouse's height scales it

juce::juce_wchar lower(int keyCode)
{
    return juce::CharacterFunctions::toLowerCase(static_cast<juce::juce_wchar>(keyCode));
}

bool isPlain(const juce::KeyPress& key)
{
    return !key.getModifiers().isCtrlDown() && !key.getModifiers().isAltDown() && !key.getModifiers().isCommandDown();
}
} // namespace

KeyboardStrip::KeyboardStrip(juce::MidiKeyboardState& played)
    : juce::MidiKeyboardComponent(played, horizontalKeyboard), keyboardState(played)
{
    // Every computer key starts silent; clearKeyMappings removes the base class's own key
    // handling, so only this class's mapping plays.
    soundingNotes.fill(noKey);
    clearKeyMappings();
    setAvailableRange(lowestNote, highestNote);
    setScrollButtonsVisible(false);
    // Passing true makes the mouse's height on the key scale the velocity.
    setVelocity(mouseVelocity, true);
    setMidiChannel(channel);
    setWantsKeyboardFocus(true);
    setColour(keyDownOverlayColourId, Palette::knobValue);
    setColour(mouseOverKeyOverlayColourId, Palette::knobValue.withAlpha(0.3f));
}

KeyboardStrip::~KeyboardStrip()
{
    releaseKeys();
}

// The white keys from the lowest to the highest note fill the width.
void KeyboardStrip::resized()
{
    int whiteKeys = 0;
    for (int note = lowestNote; note <= highestNote; ++note)
        whiteKeys += juce::MidiMessage::isMidiNoteBlack(note) ? 0 : 1;
    setKeyWidth(static_cast<float>(getWidth()) / static_cast<float>(whiteKeys));
    juce::MidiKeyboardComponent::resized();
}

bool KeyboardStrip::keyPressed(const juce::KeyPress& key)
{
    if (!isPlain(key))
        return false;
    switch (lower(key.getKeyCode()))
    {
        case 'z': shiftOctave(-1); return true;
        case 'x': shiftOctave(1); return true;
        case 'c': changeVelocity(-velocityStep); return true;
        case 'v': changeVelocity(velocityStep); return true;
        default: break;
    }
    // Note keys are claimed so they go no further; their notes start in keyStateChanged, not here.
    return juce::String(noteKeys).containsChar(lower(key.getKeyCode()));
}

// Every change of a key's state looks at all note keys: a key down starts its note, a
// key up stops the note that key started, whatever the octave is now.
bool KeyboardStrip::keyStateChanged(bool)
{
    bool used = false;
    for (size_t i = 0; i < soundingNotes.size(); ++i)
    {
        const bool down = isKeyDown(noteKeys[i]);
        auto& note = soundingNotes[i];
        if (down && note == noKey)
        {
            // Note is 12 times the octave plus the key's index, clamped to 0..127: octave 5, key 0
            // gives 60; octave 9, key 12 gives 120.
            note = juce::jlimit(0, 127, 12 * octave + static_cast<int>(i));
            keyboardState.noteOn(channel, note, keyVelocity);
            used = true;
        }
        else if (!down && note != noKey)
        {
            keyboardState.noteOff(channel, std::exchange(note, noKey), 0.0f);
            used = true;
        }
    }
    return used;
}

void KeyboardStrip::focusLost(FocusChangeType cause)
{
    releaseKeys();
    juce::MidiKeyboardComponent::focusLost(cause);
}

void KeyboardStrip::releaseKeys()
{
    for (auto& note : soundingNotes)
        if (note != noKey)
            keyboardState.noteOff(channel, std::exchange(note, noKey), 0.0f);
}

void KeyboardStrip::shiftOctave(int change)
{
    // Octave stays within 0 to 9.
    octave = juce::jlimit(0, highestOctave, octave + change);
}

void KeyboardStrip::changeVelocity(float change)
{
    // Velocity stays within 0.1 to 1.0, so the keys can never play a note at velocity 0.
    keyVelocity = juce::jlimit(velocityStep, 1.0f, keyVelocity + change);
}
