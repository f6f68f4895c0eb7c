/*
 * Helpers for stress tests. seededRandom logs each seed so a failing run can be replayed.
 * RandomMidi fills buffers with a weighted mix of valid, unusual and malformed MIDI, drawing every
 * choice from its own random member. findBadSample and peakOf check rendered audio, and
 * runMessageLoopFor pumps the message queue.
 */
#include "tests/support/StressSupport.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace juce
{
// JUCE's dispatcher of the Linux message queue (juce_events).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// The controllers the instrument answers to: modulation, volume, sustain, the sound
// controllers and the channel mode messages.
constexpr int answeredControllers[] = { 1, 7, 64, 71, 74, 75, 120, 121, 122, 123, 124, 125, 126, 127 };
} // namespace

juce::Random seededRandom(juce::int64 seed)
{
    // The seed is printed and recorded as a test property, so a failure's seed can be fed back to
    // reproduce it.
    std::cout << "[   SEED   ] " << seed << std::endl;
    ::testing::Test::RecordProperty("seed", std::to_string(seed));
    return juce::Random(seed);
}

void RandomMidi::fill(juce::MidiBuffer& midi, int numSamples, int maxEvents)
{
    // Between zero and maxEvents events, each at a sample in [0, numSamples).
    const int count = random.nextInt(maxEvents + 1);
    for (int i = 0; i < count; ++i)
        addRandomEvent(midi, random.nextInt(numSamples));
}

void RandomMidi::addRandomEvent(juce::MidiBuffer& midi, int position)
{
    // Weights out of 100: 30 note-on (a quarter of them with velocity 0), 20 note-off, 15 answered
    // controllers, 7 any controller, 6 pitch bend, 4 channel pressure, 2 polyphonic pressure, 3
    // program change, 3 SysEx and 10 malformed.
    const int roll = random.nextInt(100);
    if (roll < 30)
        addBytes(midi, { channelStatus(0x9), dataByte(), random.nextInt(4) == 0 ? 0 : dataByte() }, position);
    else if (roll < 50)
        addBytes(midi, { channelStatus(0x8), dataByte(), dataByte() }, position);
    else if (roll < 65)
        addBytes(midi,
                 { channelStatus(0xB),
                   answeredControllers[random.nextInt(static_cast<int>(std::size(answeredControllers)))], dataByte() },
                 position);
    else if (roll < 72)
        addBytes(midi, { channelStatus(0xB), dataByte(), dataByte() }, position);
    else if (roll < 78)
        addBytes(midi, { channelStatus(0xE), dataByte(), dataByte() }, position);
    else if (roll < 82)
        addBytes(midi, { channelStatus(0xD), dataByte() }, position);
    else if (roll < 84)
        addBytes(midi, { channelStatus(0xA), dataByte(), dataByte() }, position);
    else if (roll < 87)
        addBytes(midi, { channelStatus(0xC), random.nextInt(16) }, position);
    else if (roll < 90)
        addSysEx(midi, position, random.nextBool());
    else
        addMalformed(midi, position);
}

void RandomMidi::addBytes(juce::MidiBuffer& midi, std::initializer_list<int> bytes, int position)
{
    // Takes at most eight bytes, and size counts only the bytes listed, so short messages stay
    // short.
    juce::uint8 data[8]{};
    int size = 0;
    for (int byte : bytes)
        data[size++] = static_cast<juce::uint8>(byte);
    midi.addEvent(data, size, position);
}

void RandomMidi::addSysEx(juce::MidiBuffer& midi, int position, bool terminated)
{
    juce::MemoryBlock data;
    data.append("\xf0", 1);
    // The message is F0, then 1 to 40 data bytes, then F7 only when terminated.
    const int length = 1 + random.nextInt(40);
    for (int i = 0; i < length; ++i)
    {
        const auto byte = static_cast<char>(dataByte());
        data.append(&byte, 1);
    }
    if (terminated)
        data.append("\xf7", 1);
    midi.addEvent(data.getData(), static_cast<int>(data.getSize()), position);
}

// Events a broken cable, a faulty controller or a careless host may produce.
void RandomMidi::addMalformed(juce::MidiBuffer& midi, int position)
{
    // Cases 0 and 1 are drawn only in anyBytes mode; any other mode picks among the six cases 2 to
    // 7.
    const int firstCase = malformed == Malformed::anyBytes ? 0 : 2; // the first two cut messages short
    switch (firstCase + random.nextInt(8 - firstCase))
    {
        // 0x80 plus 0 to 0x6F gives status bytes 0x80 to 0xEF.
        case 0: addBytes(midi, { 0x80 + random.nextInt(0x70) }, position); break;    // status without data
        case 1: addBytes(midi, { channelStatus(0x9), dataByte() }, position); break; // note-on without velocity
        case 2: addBytes(midi, { channelStatus(0x9), wideDataByte(), wideDataByte() }, position); break;
        case 3: addBytes(midi, { channelStatus(0xE), wideDataByte(), wideDataByte() }, position); break;
        case 4: addBytes(midi, { channelStatus(0xB), wideDataByte(), wideDataByte() }, position); break;
        case 5: addBytes(midi, { 0xf7 }, position); break;                                     // end of SysEx alone
        case 6: addBytes(midi, { 0xf8 + random.nextInt(8) }, position); break;                 // real-time bytes
        default: addBytes(midi, { 0xff, dataByte(), 0x7f, dataByte(), dataByte() }, position); // meta, cut short
    }
}

int RandomMidi::channelStatus(int kind)
{
    // The kind goes in the high nibble and a channel from 0 to 15 in the low nibble, so kind 0x9
    // gives 0x90 to 0x9F.
    return (kind << 4) | random.nextInt(16);
}

std::string findBadSample(const juce::AudioBuffer<float>& buffer)
{
    // Names the first sample that is NaN, infinite or beyond ±1; an empty string means every
    // sample passed.
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const float* samples = buffer.getReadPointer(channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite(samples[i]) || std::abs(samples[i]) > 1.0f)
                return "channel " + std::to_string(channel) + " sample " + std::to_string(i) + " is " +
                       std::to_string(samples[i]);
    }
    return {};
}

float peakOf(const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        peak = std::max(peak, buffer.getMagnitude(channel, 0, buffer.getNumSamples()));
    return peak;
}

void runMessageLoopFor(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    // Dispatches until the deadline, sleeping 1 ms whenever the queue is empty.
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    // Then drains what is still pending, capped at 1000, so a queue that keeps refilling cannot
    // hold the test forever.
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}
