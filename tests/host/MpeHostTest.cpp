// MPE through the built bundles, as a host plays them: a MIDI file written the way an
// MPE keyboard sends (the configuration message, then each note's bend, pressure and
// CC 74 before and during the note) read with the framework's MIDI file reader and
// played block by block. LV2 passes the raw MIDI with its channels.

#include "tests/host/ConformanceSupport.h"
#include "tests/support/PitchMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int bendA = 1000;  // on channel 2: +5.86 semitones over 48
constexpr int bendB = -1500; // on channel 3: -8.79 semitones

// A (220 Hz, channel 2) from 0 to 1 s and B (329.6 Hz, channel 3) from 1.2 to 2 s, each
// bent its own way, with the other channel's bend moving while it sounds, and CC 74 on
// A's channel during A.
juce::MidiFile mpeFile()
{
    juce::MidiMessageSequence track;
    const auto add = [&track](const juce::MidiMessage& message, double seconds)
    { track.addEvent(message, seconds * 960.0); }; // 120 bpm, 480 ticks per quarter
    for (const auto& [number, value] : { std::pair{ 101, 0 }, { 100, 6 }, { 6, 15 } })
        add(juce::MidiMessage::controllerEvent(1, number, value), 0.0);
    add(juce::MidiMessage::pitchWheel(2, 8192 + bendA), 0.01);
    add(juce::MidiMessage::channelPressureChange(2, 40), 0.01);
    add(juce::MidiMessage::noteOn(2, 57, 0.8f), 0.02);
    add(juce::MidiMessage::controllerEvent(2, 74, 127), 0.25);
    add(juce::MidiMessage::pitchWheel(3, 8192 - 6000), 0.5);
    add(juce::MidiMessage::noteOff(2, 57), 1.0);
    add(juce::MidiMessage::pitchWheel(3, 8192 + bendB), 1.19);
    add(juce::MidiMessage::noteOn(3, 64, 0.8f), 1.2);
    add(juce::MidiMessage::pitchWheel(2, 8192 + 3000), 1.5);
    add(juce::MidiMessage::noteOff(3, 64), 2.0);

    juce::MidiFile file;
    file.setTicksPerQuarterNote(480);
    file.addTrack(track);
    juce::MemoryOutputStream written;
    file.writeTo(written);

    juce::MidiFile read;
    juce::MemoryInputStream stream(written.getData(), written.getDataSize(), false);
    read.readFrom(stream);
    read.convertTimestampTicksToSeconds();
    return read;
}

// Plays the file's events at their sample frames; the left channel of the whole render.
std::vector<float> play(juce::AudioPluginInstance& instance, const juce::MidiFile& file, double seconds)
{
    const auto& track = *file.getTrack(0);
    std::vector<float> left;
    juce::AudioBuffer<float> buffer(instance.getTotalNumOutputChannels(), blockSize);
    int next = 0;
    for (int start = 0; start < static_cast<int>(seconds * sampleRate); start += blockSize)
    {
        juce::MidiBuffer midi;
        for (; next < track.getNumEvents(); ++next)
        {
            const auto& message = track.getEventPointer(next)->message;
            const auto frame = static_cast<int>(std::lround(message.getTimeStamp() * sampleRate));
            if (frame >= start + blockSize)
                break;
            if (!message.isMetaEvent())
                midi.addEvent(message, frame - start);
        }
        buffer.clear();
        instance.processBlock(buffer, midi);
        left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + blockSize);
    }
    return left;
}

std::vector<float> stretch(const std::vector<float>& samples, double from, double to)
{
    return { samples.begin() + static_cast<long>(from * sampleRate),
             samples.begin() + static_cast<long>(to * sampleRate) };
}

double bentFrequency(double frequency, int bend)
{
    return frequency * std::exp2(bend / 8192.0 * 48.0 / 12.0);
}

class MpeInAHost : public ::testing::TestWithParam<HostedFormat>
{
};
} // namespace

// Without the filter envelope and with a short release, each note is measured alone after
// the other note's channel has bent.
TEST_P(MpeInAHost, EachNoteBendsByItsOwnChannel)
{
    HostedPlugin plugin(GetParam());
    juce::String error;
    auto instance = plugin.createInstance(sampleRate, blockSize, error);
    ASSERT_NE(instance, nullptr) << error;
    instance->prepareToPlay(sampleRate, blockSize);
    for (auto* parameter : instrumentParameters(*instance))
    {
        const auto name = parameter->getName(64);
        if (name == "Filter Env" || name == "Env Release")
            parameter->setValue(parameter->getValueForText("0"));
    }

    const auto samples = play(*instance, mpeFile(), 2.2);
    const double a = PitchMeasurement::measureFrequency(stretch(samples, 0.55, 0.95), sampleRate, 0);
    EXPECT_NEAR(PitchMeasurement::cents(a, bentFrequency(220.0, bendA)), 0.0, 1.0) << a << " Hz";
    const double b = PitchMeasurement::measureFrequency(stretch(samples, 1.55, 1.95), sampleRate, 0);
    EXPECT_NEAR(PitchMeasurement::cents(b, bentFrequency(329.6276, bendB)), 0.0, 1.0) << b << " Hz";
    instance->releaseResources();
}

// Through the framework's VST3 hosting the same file plays as if on one channel: its
// bends reach every note (checked by hand, see the README), so only LV2 is held to MPE here.
INSTANTIATE_TEST_SUITE_P(Formats, MpeInAHost, testing::Values(HostedFormat::lv2), formatTestName);
