// MPE files through nubo-render's units: a file written as an MPE keyboard sends it (the
// configuration message, then each note's bend, pressure and CC 74 just before and during
// the note) plays every note on its own; the same file without the configuration message
// plays as if every message were on one channel.

#include "RenderTestSupport.h"

#include "tests/support/PitchMeasurement.h"
#include "tools/MidiFileInput.h"
#include "tools/MpeOptions.h"
#include "tools/ParameterOverrides.h"
#include "tools/PresetSelection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int bendA = 1000;  // on channel 2: +5.86 semitones over 48
constexpr int bendB = -1500; // on channel 3: -8.79 semitones

struct FileOptions
{
    bool configure = true; // starts with the configuration message
    bool brightenA = true; // CC 74 on A's channel during A
    double startB = 1.2;   // B takes A's voice after A has ended; before 1 s, a voice of its own
};

// A (220 Hz, channel 2) from 0 to 1 s, B (329.6 Hz, channel 3) from 1.2 (or startB) to 2.2 s. Each
// channel's bend comes just before its note; the other channel's bend moves while a
// note sounds, and A's CC 74 opens at 0.5 s.
juce::MidiMessageSequence mpeTrack(const FileOptions& options)
{
    juce::MidiMessageSequence track;
    const auto add = [&track](const juce::MidiMessage& message, double seconds)
    { track.addEvent(message, seconds * 960.0); }; // 120 bpm, 480 ticks per quarter
    if (options.configure)
        for (const auto& [number, value] : { std::pair{ 101, 0 }, { 100, 6 }, { 6, 15 } })
            add(juce::MidiMessage::controllerEvent(1, number, value), 0.0);

    add(juce::MidiMessage::pitchWheel(2, 8192 + bendA), 0.01);
    add(juce::MidiMessage::channelPressureChange(2, 30), 0.01);
    add(juce::MidiMessage::noteOn(2, 57, 0.8f), 0.02);
    add(juce::MidiMessage::pitchWheel(3, 8192 - 4000), 0.3);
    if (options.brightenA)
        add(juce::MidiMessage::controllerEvent(2, 74, 127), 0.5);
    add(juce::MidiMessage::noteOff(2, 57), 1.0);

    add(juce::MidiMessage::pitchWheel(3, 8192 + bendB), options.startB - 0.01);
    add(juce::MidiMessage::noteOn(3, 64, 0.8f), options.startB);
    add(juce::MidiMessage::pitchWheel(2, 8192 + 8000), 1.5);
    add(juce::MidiMessage::noteOff(3, 64), 2.2);
    return track;
}

Performance writeAndRead(const juce::MidiMessageSequence& track)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote(480);
    midi.addTrack(track);
    const juce::TemporaryFile file(".mid");
    {
        juce::FileOutputStream stream(file.getFile());
        midi.writeTo(stream);
    }
    return readMidiFile(file.getFile());
}

// The saw bank alone, the filter without envelope, notes ending at once; `dark` closes
// the filter down near the notes' fundamentals.
juce::AudioBuffer<float> render(const Performance& performance, bool mpeOption = false, bool dark = true)
{
    NuboAudioProcessor processor;
    selectPreset(processor, "Init");
    applyParameterOverrides(processor, { "oscMix=0", "filterEnv=0", "envRelease=0" });
    if (dark)
        applyParameterOverrides(processor, { "filterFreq=35" });
    applyMpeOptions(processor, mpeOption, std::nullopt);
    RenderSettings settings;
    settings.sampleRate = rate;
    return renderToMemory(processor, performance, settings).audio;
}

std::vector<float> stretch(const juce::AudioBuffer<float>& audio, double from, double to)
{
    const auto* left = audio.getReadPointer(0);
    return { left + static_cast<int>(from * rate), left + static_cast<int>(to * rate) };
}

double pitch(const juce::AudioBuffer<float>& audio, double from, double to)
{
    return PitchMeasurement::measureFrequency(stretch(audio, from, to), rate, 0);
}

double brightness(const juce::AudioBuffer<float>& audio, double from, double to)
{
    return PitchMeasurement::brightness(stretch(audio, from, to));
}

double bentFrequency(double frequency, int bend)
{
    return frequency * std::exp2(bend / 8192.0 * 48.0 / 12.0);
}
} // namespace

// Two notes on two member channels bent in opposite directions, each while the other
// channel's bend moves.
TEST(MpeRender, EachNoteBendsByItsOwnChannel)
{
    const auto audio = render(writeAndRead(mpeTrack({})), false, false);
    const double a = pitch(audio, 0.55, 0.95);
    const double b = pitch(audio, 1.4, 2.1);
    EXPECT_NEAR(PitchMeasurement::cents(a, bentFrequency(220.0, bendA)), 0.0, 1.0) << a << " Hz";
    EXPECT_NEAR(PitchMeasurement::cents(b, bentFrequency(329.6276, bendB)), 0.0, 1.0) << b << " Hz";
}

// CC 74 on A's channel brightens A; B, on another channel and sounding with A, plays
// sample for sample as without it once A has ended.
TEST(MpeRender, Cc74BrightensOnlyItsNote)
{
    const auto bright = render(writeAndRead(mpeTrack({ true, true, 0.9 })));
    const auto plain = render(writeAndRead(mpeTrack({ true, false, 0.9 })));
    EXPECT_GT(brightness(bright, 0.7, 0.85), brightness(plain, 0.7, 0.85) * 1.5);
    EXPECT_EQ(stretch(bright, 1.05, 2.3), stretch(plain, 1.05, 2.3));
}

// Without the configuration message the channels do not matter: the file plays as the
// same messages all on channel 1 do. --mpe stands in for the message.
TEST(MpeRender, WithoutTheConfigurationMessageTheFilePlaysAsOnOneChannel)
{
    auto track = mpeTrack({ false, true });
    const auto asSent = render(writeAndRead(track));
    for (int i = 0; i < track.getNumEvents(); ++i)
        track.getEventPointer(i)->message.setChannel(1);
    const auto oneChannel = render(writeAndRead(track));
    EXPECT_TRUE(sameSamples(asSent, oneChannel));

    const auto configured = render(writeAndRead(mpeTrack({})));
    const auto byOption = render(writeAndRead(mpeTrack({ false, true })), true);
    EXPECT_TRUE(sameSamples(configured, byOption));
    EXPECT_FALSE(sameSamples(configured, asSent));
}
