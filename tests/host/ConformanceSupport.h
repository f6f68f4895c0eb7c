#pragma once

#include "tests/host/HostedPlugin.h"
#include "tests/support/StressSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Names a test instance after its format ("VST3", "LV2").
std::string formatTestName(const ::testing::TestParamInfo<HostedFormat>& format);

// The malformed MIDI a host of the format can pass on to a plug-in.
RandomMidi::Malformed malformedMidiFor(HostedFormat format);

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

    // Renders `totalSamples` in blocks of `blockSize` (the last may be shorter), with
    // random MIDI in every block.
    ::testing::AssertionResult renderFor(int totalSamples, int blockSize, RandomMidi& randomMidi);

    void noteOn(int note, int position = 0) { midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), position); }
    void noteOff(int note, int position = 0) { midi.addEvent(juce::MidiMessage::noteOff(1, note), position); }

    juce::AudioPluginInstance& instance;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    int blocksRendered = 0;
    float peak = 0.0f; // of the last rendered block
};

// The instance's parameters that belong to the instrument's table, in table order
// (the formats add their own, such as MIDI controller or bypass parameters).
std::vector<juce::AudioProcessorParameter*> instrumentParameters(juce::AudioPluginInstance& instance);

// The instance's saved state through the host's own state call.
juce::MemoryBlock saveState(juce::AudioPluginInstance& instance);

// What the plug-in holds, read from the instance's saved state: its "Parameters" element
// (each parameter's plain value by identifier), or null.
std::unique_ptr<juce::XmlElement> heldParameters(HostedFormat format, juce::AudioPluginInstance& instance);
