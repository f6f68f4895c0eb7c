#pragma once

#include "tests/host/HostedPlugin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Names a test instance after its format ("VST3", "LV2").
std::string formatTestName(const ::testing::TestParamInfo<HostedFormat>& format);

// A random source with a fixed seed that it prints, so that a failing run can be replayed.
juce::Random seededRandom(juce::int64 seed);

// Fills blocks with the MIDI a host or a damaged MIDI stream may send: notes, the
// controllers the instrument answers to, pitch bend, pressure, program changes,
// SysEx, and malformed events (missing or out-of-range data bytes, stray status
// bytes, unterminated SysEx, system real-time and meta bytes).
class RandomMidi
{
public:
    explicit RandomMidi(juce::Random& randomToUse) : random(randomToUse) {}

    // Adds 0 to maxEvents events at random positions within the block.
    void fill(juce::MidiBuffer& midi, int numSamples, int maxEvents);

    void addRandomEvent(juce::MidiBuffer& midi, int position);

private:
    void addBytes(juce::MidiBuffer& midi, std::initializer_list<int> bytes, int position);
    void addSysEx(juce::MidiBuffer& midi, int position, bool terminated);
    void addMalformed(juce::MidiBuffer& midi, int position);
    int channelStatus(int kind);
    int dataByte() { return random.nextInt(128); }

    juce::Random& random;
};

// Describes the first sample that is not finite or lies outside -1..1; empty when all are good.
std::string findBadSample(const juce::AudioBuffer<float>& buffer);

float peakOf(const juce::AudioBuffer<float>& buffer);

// A hosted instance with the buffers a host keeps for it, rendering blocks on the
// calling thread and checking every sample of them.
class HostedSession
{
public:
    HostedSession(juce::AudioPluginInstance& instance, double sampleRate, int maxBlockSize);

    // Prepares the instance again (after a layout change or a release).
    void prepare(double sampleRate, int maxBlockSize);

    // Renders one block with the MIDI in `midi` (which is cleared) and checks it.
    ::testing::AssertionResult render(int numSamples);

    // Renders `totalSamples` in blocks of `blockSize` (the last may be shorter),
    // with random MIDI from `randomMidi` when it is given.
    ::testing::AssertionResult renderFor(int totalSamples, int blockSize, RandomMidi* randomMidi = nullptr);

    void noteOn(int note, int position = 0) { midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), position); }
    void noteOff(int note, int position = 0) { midi.addEvent(juce::MidiMessage::noteOff(1, note), position); }

    juce::AudioPluginInstance& instance;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    int maxBlockSize = 0;
    int blocksRendered = 0;
    float peak = 0.0f; // of the last rendered block
};

// The instance's parameters that belong to the instrument's table, in table order
// (the formats add their own, such as MIDI controller or bypass parameters).
std::vector<juce::AudioProcessorParameter*> instrumentParameters(juce::AudioPluginInstance& instance);

// The instance's saved state through the host's own state call.
juce::MemoryBlock saveState(juce::AudioPluginInstance& instance);

// Runs the host's message loop on the calling (message) thread for a while: window
// events, timers and the plug-ins' own event handlers.
void runMessageLoopFor(int milliseconds);
