#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>

// The notes of the Standalone's keyboard strip: what the strip plays goes to the
// processor's MIDI input, merged with the notes from MIDI devices; what MIDI devices play
// lights the strip's keys.
class StandaloneKeyboard : private juce::MidiKeyboardState::Listener, public juce::MidiInputCallback
{
public:
    // `processorInput` is what the processor plays; the devices' MIDI inputs are watched
    // for as long as this exists.
    StandaloneKeyboard(juce::MidiMessageCollector& processorInput, juce::AudioDeviceManager& devices);
    ~StandaloneKeyboard() override;

    // MIDI thread: a message from a device, shown on the keys.
    void handleIncomingMidiMessage(juce::MidiInput* source, const juce::MidiMessage& message) override;

    juce::MidiKeyboardState state;

private:
    void handleNoteOn(juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void handleNoteOff(juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void play(juce::MidiMessage message);

    juce::MidiMessageCollector& processorInput;
    juce::AudioDeviceManager& devices;
};
