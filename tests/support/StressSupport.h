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
    // What malformed events may break. Raw MIDI (LV2, a processor's own MidiBuffer) may
    // carry any bytes. A VST3 host turns MIDI into structured events, so only whole
    // messages with 7-bit data reach a VST3 plug-in (and JUCE 7.0.5's VST3 host reads
    // beyond its controller table on anything else).
    enum class Malformed
    {
        anyBytes,
        wholeMessages
    };

    explicit RandomMidi(juce::Random& randomToUse, Malformed malformedToSend = Malformed::anyBytes)
        : random(randomToUse), malformed(malformedToSend)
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
    int wideDataByte() { return malformed == Malformed::anyBytes ? 0x80 + dataByte() : dataByte(); }

    juce::Random& random;
    const Malformed malformed;
};

// Describes the first sample that is not finite or lies outside -1..1; empty when all are good.
std::string findBadSample(const juce::AudioBuffer<float>& buffer);

float peakOf(const juce::AudioBuffer<float>& buffer);

// Runs the message loop on the calling (message) thread for a while (window events,
// timers, async updates and, in a host, the plug-ins' own event handlers), then
// delivers what is still pending.
void runMessageLoopFor(int milliseconds);
