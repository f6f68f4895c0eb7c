#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <functional>

// The Standalone's keyboard: a strip of keys that plays into a keyboard state. The
// mouse plays a key struck anywhere, softer towards its top and louder towards its
// bottom; while the strip has the keyboard focus the computer's keys play too: A W S E
// D F T G Y H U J K a chromatic octave from C, Z and X move that octave down and up, C
// and V make the notes softer and louder. Keys that sound are lit, also those the state
// gets from elsewhere (MIDI input). Losing the focus releases every key held.
class KeyboardStrip : public juce::MidiKeyboardComponent
{
public:
    explicit KeyboardStrip(juce::MidiKeyboardState& played);
    ~KeyboardStrip() override;

    static constexpr int designHeight = 80; // on the editor's canvas

    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void focusLost(FocusChangeType cause) override;

    int getOctave() const noexcept { return octave; }
    float getKeyVelocity() const noexcept { return keyVelocity; }

    // Whether a key (a JUCE key code) is held now; tests stand in for the keyboard.
    std::function<bool(int keyCode)> isKeyDown = [](int keyCode)
    { return juce::KeyPress::isKeyCurrentlyDown(keyCode); };

private:
    static constexpr int noKey = -1;

    void releaseKeys();
    void shiftOctave(int change);
    void changeVelocity(float change);

    juce::MidiKeyboardState& keyboardState;
    int octave = 5; // the computer keys start at middle C (note 60)
    float keyVelocity = 0.8f;
    std::array<int, 13> soundingNotes; // the note each computer key started, or noKey
};
