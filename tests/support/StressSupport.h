#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <string>

// A random source with a fixed seed that it prints, so that a failing run can be replayed.
juce::Random seededRandom(juce::int64 seed);

// Fills blocks with the MIDI a host or a damaged MIDI stream may send: notes, the
// controllers the instrument answers to, pitch bend, pressure, program changes,
// SysEx, and malformed events (missing or out-of-range data bytes, stray status
// bytes, unterminated SysEx, system real-time and meta bytes).
class RandomMidi
{
public:
    // Whether malformed events may carry data bytes of 128 and above. Raw MIDI (LV2, a
    // processor's own MidiBuffer) can; a VST3 host passes structured events instead.
    enum class DataBytes
    {
        anyValue,
        sevenBit
    };

    explicit RandomMidi(juce::Random& randomToUse, DataBytes dataBytesToUse = DataBytes::anyValue)
        : random(randomToUse), dataBytes(dataBytesToUse)
    {
    }

    // Adds 0 to maxEvents events at random positions within the block.
    void fill(juce::MidiBuffer& midi, int numSamples, int maxEvents);

private:
    void addRandomEvent(juce::MidiBuffer& midi, int position);
    void addBytes(juce::MidiBuffer& midi, std::initializer_list<int> bytes, int position);
    void addSysEx(juce::MidiBuffer& midi, int position, bool terminated);
    void addMalformed(juce::MidiBuffer& midi, int position);
    int channelStatus(int kind);
    int dataByte() { return random.nextInt(128); }
    int wideDataByte() { return dataBytes == DataBytes::anyValue ? 0x80 + dataByte() : dataByte(); }

    juce::Random& random;
    const DataBytes dataBytes;
};

// Describes the first sample that is not finite or lies outside -1..1; empty when all are good.
std::string findBadSample(const juce::AudioBuffer<float>& buffer);

float peakOf(const juce::AudioBuffer<float>& buffer);

// Runs the message loop on the calling (message) thread for a while (window events,
// timers, async updates and, in a host, the plug-ins' own event handlers), then
// delivers what is still pending.
void runMessageLoopFor(int milliseconds);
