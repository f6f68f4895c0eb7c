/*
 * Carries the Standalone's keyboard strip both ways: notes played on the strip's state go into the
 * processor's MIDI collector, and device MIDI is fed into the same state so its keys light. Device
 * notes also raise the state's note callbacks, so they are marked while they pass through and
 * dropped in play, since the processor already gets them from the device.
 */
#include "plugin/StandaloneKeyboard.h"

namespace
{
// Set while the state shows a device's note, which the processor gets from the device.
thread_local bool showingDeviceNote = false;
} // namespace

StandaloneKeyboard::StandaloneKeyboard(juce::MidiMessageCollector& input, juce::AudioDeviceManager& deviceManager)
    : processorInput(input), devices(deviceManager)
{
    state.addListener(this);
    // The empty identifier registers this callback for every enabled MIDI input.
    devices.addMidiInputDeviceCallback({}, this);
}

StandaloneKeyboard::~StandaloneKeyboard()
{
    // Device callbacks stop before the state listener goes, so no device note reaches a
    // half-torn-down object.
    devices.removeMidiInputDeviceCallback({}, this);
    state.removeListener(this);
}

void StandaloneKeyboard::handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message)
{
    // The flag is per thread, so strip clicks on the message thread still play while the MIDI
    // thread shows a device note.
    const juce::ScopedValueSetter<bool> showing(showingDeviceNote, true);
    state.processNextMidiEvent(message);
}

void StandaloneKeyboard::handleNoteOn(juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    play(juce::MidiMessage::noteOn(channel, note, velocity));
}

void StandaloneKeyboard::handleNoteOff(juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    play(juce::MidiMessage::noteOff(channel, note, velocity));
}

void StandaloneKeyboard::play(juce::MidiMessage message)
{
    if (showingDeviceNote)
        return;
    // The collector places queued messages in the block by this time, in seconds.
    message.setTimeStamp(juce::Time::getMillisecondCounterHiRes() * 0.001);
    processorInput.addMessageToQueue(message);
}
