/*
 * Builds a fixed MIDI stream block by block for the hosted tests, holding no state, so a given
 * block index and size always give the same buffer. block adds a four-note chord change every
 * eight blocks, a spread of controllers that move in every block, and one message from the current
 * round of turns. The turns list is rebuilt for each block from the round number, and only its
 * entry at the block's index within the round is sent.
 */
#include "tests/host/watch/ChartMidi.h"

#include <cmath>
#include <utility>
#include <vector>

namespace
{
// Each chord sounds for 8 blocks and has 4 notes, each 4 semitones above the last.
constexpr int chordBlocks = 8;
constexpr int chordNotes = 4;

// A slow wave between 0 and `top`, one cycle every `period` blocks.
int wave(int block, int period, int top = 127)
{
    // Block 0 has phase 0, which gives roundToInt(63.5) = 64 for top 127. A quarter period later
    // the sine is 1, giving 127, so the values stay within 0 to top.
    const double phase = 2.0 * juce::MathConstants<double>::pi * block / period;
    return juce::roundToInt(0.5 * top * (1.0 + std::sin(phase)));
}

int chordChannel(int chord)
{
    // Channels cycle through 1 to 16, so chord 17 plays on channel 2.
    return 1 + chord % 16;
}

int chordRoot(int chord)
{
    // Roots step by 5 semitones, wrapping within 48, so they stay between 36 and 83. Chord 10
    // gives 36 + 50 % 48 = 38, and its highest note is the root + 12.
    return 36 + (chord * 5) % 48;
}

void addChord(juce::MidiBuffer& midi, int chord, bool on, int position)
{
    for (int note = 0; note < chordNotes; ++note)
    {
        const int key = chordRoot(chord) + note * 4;
        if (on)
            midi.addEvent(juce::MidiMessage::noteOn(chordChannel(chord), key,
                                                    static_cast<juce::uint8>(60 + (chord * 23 + note * 17) % 68)),
                          position);
        else
            midi.addEvent(juce::MidiMessage::noteOff(chordChannel(chord), key), position);
    }
}

// The controllers, bend and pressure that move in every block, on the first channel and
// on the channel of the chord that sounds.
void addMovingControls(juce::MidiBuffer& midi, int block, int blockSize)
{
    // These controllers follow the chord that is sounding, so channel-specific messages reach the
    // channel the notes are on.
    const int chord = block / chordBlocks;
    const int channel = chordChannel(chord);
    const int quarter = blockSize / 4;
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, wave(block, 90)), 0);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 60 + wave(block, 130, 67)), quarter);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 71, wave(block, 70)), quarter);
    // Alternates between the two controllers block by block, so each one moves every second block.
    midi.addEvent(juce::MidiMessage::controllerEvent(channel, block % 2 == 0 ? 74 : 75, wave(block, 50)), 2 * quarter);
    midi.addEvent(juce::MidiMessage::pitchWheel(1, wave(block, 110, 16383)), 2 * quarter);
    midi.addEvent(juce::MidiMessage::pitchWheel(channel, wave(block, 40, 16383)), 3 * quarter);
    midi.addEvent(juce::MidiMessage::channelPressureChange(channel, wave(block, 60)), 3 * quarter);
    midi.addEvent(juce::MidiMessage::channelPressureChange(1, wave(block, 75)), 3 * quarter);
    // Placed at the block's last sample, after the other events at earlier positions.
    midi.addEvent(juce::MidiMessage::aftertouchChange(channel, chordRoot(chord), wave(block, 30)), blockSize - 1);
    // The sustain pedal goes down at every 40th block and up 20 blocks later.
    if (block % 40 == 0 || block % 40 == 20)
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, block % 40 == 0 ? 127 : 0), quarter);
}

using Controller = std::pair<int, int>; // number, value

// Selects a parameter (101/100 when registered, 99/98 when not), sets its value with data entry
// MSB 6 and LSB 38, sends one increment (96) and one decrement (97), then deselects it with
// 127/127 on 101/100.
std::vector<Controller> parameterNumber(int msb, int lsb, int value, int fine, bool registered)
{
    return { { registered ? 101 : 99, msb },
             { registered ? 100 : 98, lsb },
             { 6, value },
             { 38, fine },
             { 96, 1 },
             { 97, 1 },
             { 101, 127 },
             { 100, 127 } };
}

// One round's turns, one message a block.
std::vector<juce::MidiMessage> turns(int round)
{
    std::vector<juce::MidiMessage> messages;
    // Appends one controller message per pair, all on the given channel, keeping their order.
    const auto add = [&messages](int channel, const std::vector<Controller>& controllers)
    {
        for (const auto& [number, value] : controllers)
            messages.push_back(juce::MidiMessage::controllerEvent(channel, number, value));
    };
    add(1, { { 0, round % 2 }, { 32, 0 } }); // bank select, then the program
    messages.push_back(juce::MidiMessage::programChange(1, round % 4));
    add(1, parameterNumber(0, 0, 12, 50, true));               // pitch-bend range on the master channel
    add(2, parameterNumber(0, 0, 24, 0, true));                // and on a member channel
    add(1, parameterNumber(1, 2, 64, 0, false));               // an NRPN, ignored
    // Three controllers in order: the parameter is selected with 101 and 100, then its value goes
    // on 6, with no deselect afterwards.
    add(1, { { 101, 0 }, { 100, 6 }, { 6, 7 + round % 9 } });  // the lower zone
    add(16, { { 101, 0 }, { 100, 6 }, { 6, 4 + round % 3 } }); // the upper zone
    add(1, parameterNumber(0, 5, 3, 0, true));                 // an RPN Nubo ignores
    add(1, { { 101, 0 }, { 100, 6 }, { 6, 0 } });              // the lower zone off
    add(16, { { 101, 0 }, { 100, 6 }, { 6, 0 } });             // the upper zone off
    // Controllers 120 to 127, each with value 0, on a channel that moves on by one with each
    // round.
    for (int controller = 120; controller <= 127; ++controller)
        add(1 + round % 16, { { controller, 0 } });
    const juce::uint8 sysEx[] = { 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7 };
    messages.emplace_back(sysEx, static_cast<int>(sizeof(sysEx)));
    return messages;
}
} // namespace

juce::MidiBuffer ChartMidi::block(int block, int blockSize)
{
    juce::MidiBuffer midi;
    const int chord = block / chordBlocks;
    // On a chord change the previous chord's note-offs go at sample 0, before the new note-ons at
    // sample 2.
    if (block % chordBlocks == 0)
    {
        if (chord > 0)
            addChord(midi, chord - 1, false, 0);
        addChord(midi, chord, true, 2);
    }
    addMovingControls(midi, block, blockSize);
    // A round holds 56 messages, so blocks 56 to 159 of each round carry no turn.
    const auto round = turns(block / turnBlocks);
    if (const auto index = static_cast<std::size_t>(block % turnBlocks); index < round.size())
        midi.addEvent(round[index], 1);
    return midi;
}
