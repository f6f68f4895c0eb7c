#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Every message the MIDI implementation chart lists, as a keyboard player and a sequencer
// send them, block by block: chords on every channel with CC 1, 7, 64, 71, 74, 75, pitch
// bend, channel and key pressure moving in every block; and in turn, one message a block
// (as the host sends each controller's last value in a block), bank select and program
// change, RPN 0 on the master and a member channel, an NRPN with data increment and
// decrement, MPE configurations for both zones and off again, controllers 120 to 127 and
// SysEx. One round of the turns lasts `turnBlocks` blocks.
class ChartMidi
{
public:
    static constexpr int turnBlocks = 160;

    // The messages of block `block` (counted from 0) of `blockSize` samples.
    static juce::MidiBuffer block(int block, int blockSize);
};
