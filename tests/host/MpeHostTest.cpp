// MPE through the built bundles, as hosts play them: a MIDI file written the way an MPE
// keyboard sends (the configuration message, then each note's bend, pressure and CC 74
// before and during the note) read with the framework's MIDI file reader and played block
// by block. LV2 passes the raw MIDI with its channels. A VST3 plug-in gets controllers as
// parameters, one per channel and controller (the plug-in's MIDI mapping):
// ControllerParameterHost sends each message as a point at its own sample, in the order of
// the messages; the framework's VST3 hosting sends each parameter's last value in a block
// at the block's start, in the order of the parameters' identifiers.
#include "tests/host/ConformanceSupport.h"
#include "tests/host/ControllerParameterHost.h"
#include "tests/support/PitchMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <map>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int bendA = 1000;  // on channel 2: +5.86 semitones over 48
constexpr int bendB = -1500; // on channel 3: -8.79 semitones

constexpr double duration = 2.2;
// Without the filter envelope and with a short release, so that each note sounds alone.
const std::map<juce::String, juce::String> noteSettings{ { "Filter Env", "0" }, { "Env Release", "0" } };
constexpr int laterBendB = -6000; // channel 3 while A sounds
constexpr int laterBendA = 3000;  // channel 2 while B sounds

// A (220 Hz, channel 2) from 0 to 1 s and B (329.6 Hz, channel 3) from 1.2 to 2 s, each
// bent its own way, with the other channel's bend moving while it sounds, and CC 74 on
// A's channel during A. The configuration message's three controllers come at once, or
// `configurationSpacing` seconds apart.
juce::MidiFile mpeFile(double configurationSpacing = 0.0)
{
    juce::MidiMessageSequence track;
    const auto add = [&track](const juce::MidiMessage& message, double seconds)
    { track.addEvent(message, seconds * 960.0); }; // 120 bpm, 480 ticks per quarter
    double at = 0.0;
    for (const auto& [number, value] : { std::pair{ 101, 0 }, { 100, 6 }, { 6, 15 } })
    {
        add(juce::MidiMessage::controllerEvent(1, number, value), at);
        at += configurationSpacing;
    }
    add(juce::MidiMessage::pitchWheel(2, 8192 + bendA), 0.01);
    add(juce::MidiMessage::channelPressureChange(2, 40), 0.01);
    add(juce::MidiMessage::noteOn(2, 57, 0.8f), 0.02);
    add(juce::MidiMessage::controllerEvent(2, 74, 127), 0.25);
    add(juce::MidiMessage::pitchWheel(3, 8192 + laterBendB), 0.5);
    add(juce::MidiMessage::noteOff(2, 57), 1.0);
    add(juce::MidiMessage::pitchWheel(3, 8192 + bendB), 1.19);
    add(juce::MidiMessage::noteOn(3, 64, 0.8f), 1.2);
    add(juce::MidiMessage::pitchWheel(2, 8192 + laterBendA), 1.5);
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

// Plays the file's events at their sample frames, a block at a time through
// render(midi, left, right); the left channel of the whole render.
template <typename Render> std::vector<float> play(const juce::MidiFile& file, double seconds, Render&& render)
{
    const auto& track = *file.getTrack(0);
    std::vector<float> left;
    juce::AudioBuffer<float> buffer(2, blockSize);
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
        render(midi, buffer);
        left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + blockSize);
    }
    return left;
}

// Through the framework's hosting.
std::vector<float> playHosted(HostedFormat format, const juce::MidiFile& file)
{
    HostedPlugin plugin(format);
    juce::String error;
    auto instance = plugin.createInstance(sampleRate, blockSize, error);
    if (instance == nullptr)
    {
        ADD_FAILURE() << error;
        return {};
    }
    instance->prepareToPlay(sampleRate, blockSize);
    for (auto* parameter : instrumentParameters(*instance))
        if (noteSettings.count(parameter->getName(64)) != 0)
            parameter->setValue(parameter->getValueForText(noteSettings.at(parameter->getName(64))));
    auto samples = play(file, duration,
                        [&instance](juce::MidiBuffer& midi, juce::AudioBuffer<float>& buffer)
                        { instance->processBlock(buffer, midi); });
    instance->releaseResources();
    return samples;
}

std::vector<float> stretch(const std::vector<float>& samples, double from, double to)
{
    return { samples.begin() + static_cast<long>(from * sampleRate),
             samples.begin() + static_cast<long>(to * sampleRate) };
}

double bentFrequency(double frequency, int bend, double rangeSemitones = 48.0)
{
    return frequency * std::exp2(bend / 8192.0 * rangeSemitones / 12.0);
}

// Each note measured alone, after the other note's channel has bent; A's brightness
// before and after its CC 74.
struct Measured
{
    double a, b;
    double aBefore, aAfter;
};

Measured measure(const std::vector<float>& samples)
{
    if (samples.size() < static_cast<std::size_t>(duration * sampleRate) - blockSize)
        return {};
    const auto a = stretch(samples, 0.55, 0.95);
    const auto b = stretch(samples, 1.55, 1.95);
    const Measured measured{ PitchMeasurement::measureFrequency(a, sampleRate, 0),
                             PitchMeasurement::measureFrequency(b, sampleRate, 0),
                             PitchMeasurement::brightness(stretch(samples, 0.05, 0.24)),
                             PitchMeasurement::brightness(a) };
    std::cout << "A " << measured.a << " Hz, B " << measured.b << " Hz; A's brightness " << measured.aBefore
              << " before its CC 74, " << measured.aAfter << " after\n";
    return measured;
}

// Each note at its own channel's bend, within a cent, and CC 74 opened A's filter.
void expectEachNoteOnItsOwn(const Measured& measured)
{
    EXPECT_NEAR(PitchMeasurement::cents(measured.a, bentFrequency(220.0, bendA)), 0.0, 1.0) << measured.a << " Hz";
    EXPECT_NEAR(PitchMeasurement::cents(measured.b, bentFrequency(329.6276, bendB)), 0.0, 1.0) << measured.b << " Hz";
    EXPECT_GT(measured.aAfter, measured.aBefore * 1.1);
}
} // namespace

TEST(MpeInAHost, Lv2PlaysEachNoteOnItsOwnChannel)
{
    expectEachNoteOnItsOwn(measure(playHosted(HostedFormat::lv2, mpeFile())));
}

// The file as a host that maps controllers through the plug-in's MIDI mapping sends it: each
// controller message a point at its own sample, in the order of the messages.
TEST(MpeInAHost, Vst3GivenControllersAtTheirSamplesPlaysEachNoteOnItsOwnChannel)
{
    ControllerParameterHost host(HostedPlugin::defaultBundle(HostedFormat::vst3), sampleRate, blockSize);
    ASSERT_EQ(host.getError(), "");
    for (const auto& [name, text] : noteSettings)
        host.setParameter(name, text);
    const auto samples = play(mpeFile(), duration,
                              [&host](juce::MidiBuffer& midi, juce::AudioBuffer<float>& buffer)
                              { host.process(midi, buffer.getWritePointer(0), buffer.getWritePointer(1), blockSize); });
    expectEachNoteOnItsOwn(measure(samples));
}

// Through the framework's VST3 hosting the configuration message's controllers, all in the
// first block, reach the plug-in as 6, 100, 101: no RPN is chosen when 6 comes, MPE stays
// off and the file plays as on one channel (each note at the last bend of any channel,
// over the two semitones of the shared bend). Sent in blocks of their own, they turn MPE
// on, and each channel's bend, pressure and CC 74 reach its own note.
TEST(MpeInAHost, Vst3ThroughTheFrameworksHostingNeedsTheConfigurationInBlocksOfItsOwn)
{
    const auto together = measure(playHosted(HostedFormat::vst3, mpeFile()));
    EXPECT_NEAR(PitchMeasurement::cents(together.a, bentFrequency(220.0, laterBendB, 2.0)), 0.0, 1.0) << together.a;
    EXPECT_NEAR(PitchMeasurement::cents(together.b, bentFrequency(329.6276, laterBendA, 2.0)), 0.0, 1.0) << together.b;

    constexpr double moreThanABlock = 0.007; // 256 samples are 5.3 ms
    expectEachNoteOnItsOwn(measure(playHosted(HostedFormat::vst3, mpeFile(moreThanABlock))));
}
