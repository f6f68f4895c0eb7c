// The MIDI implementation chart, row by row. Each row of docs/midi-implementation.md is
// listed here with a check that plays the messages it names through the processor and
// tests what the row says; a second test holds the document's chart to this list.

#include "plugin/PluginProcessor.h"
#include "tests/plugin/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

using Messages = std::vector<juce::MidiMessage>;

// A processor prepared as a host prepares it, refreshing its engine on every block and
// with its noise seeded, so that two rigs fed the same messages render the same samples.
struct Rig
{
    // Settings are applied after prepareToPlay, and then one block is rendered, so that the engine
    // has processed a block with them before any test sends messages.
    explicit Rig(std::initializer_list<std::pair<Param::Index, float>> settings = {})
    {
        processor.setNonRealtime(true);
        processor.prepareToPlay(sampleRate, blockSize);
        processor.engine.seedNoise(1);
        for (const auto& [index, value] : settings)
            setParameter(processor, index, value);
        // Without this block, the first messages of a test would meet an engine that had not yet
        // processed the settings.
        render(1);
    }

    // Renders `blocks` blocks, the messages placed at the start of the first one;
    // returns the left channel followed by the right.
    std::vector<float> render(int blocks, const Messages& messages = {})
    {
        std::vector<float> left, right;
        for (int block = 0; block < blocks; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
                for (const auto& message : messages)
                    midi.addEvent(message, 0);
            juce::AudioBuffer<float> buffer(2, blockSize);
            processor.processBlock(buffer, midi);
            left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + blockSize);
            right.insert(right.end(), buffer.getReadPointer(1), buffer.getReadPointer(1) + blockSize);
        }
        left.insert(left.end(), right.begin(), right.end());
        return left;
    }

    void play(const Messages& messages) { render(1, messages); }

    // The mean square is taken over both channels together, so the value drops if either channel
    // falls silent.
    double rms(int blocks)
    {
        const auto samples = render(blocks);
        double sum = 0.0;
        for (float sample : samples)
            sum += static_cast<double>(sample) * sample;
        return std::sqrt(sum / static_cast<double>(samples.size()));
    }

    SynthEngine& engine() { return processor.engine; }
    const Voice& voice(int index) { return processor.engine.voices[static_cast<size_t>(index)]; }

    NuboAudioProcessor processor;
};

juce::MidiMessage noteOn(int note, int velocity = 100, int channel = 1)
{
    return juce::MidiMessage::noteOn(channel, note, static_cast<juce::uint8>(velocity));
}

juce::MidiMessage noteOff(int note, int channel = 1, int velocity = 0)
{
    return juce::MidiMessage::noteOff(channel, note, static_cast<juce::uint8>(velocity));
}

juce::MidiMessage cc(int number, int value, int channel = 1)
{
    return juce::MidiMessage::controllerEvent(channel, number, value);
}

juce::MidiMessage bend(int value, int channel = 1)
{
    // Maps a signed bend of -8192..8191 to the 0..16383 wheel value with 8192 as centre; for
    // example, bend(4096) sends 12288, three quarters of the way up.
    return juce::MidiMessage::pitchWheel(channel, value + 8192);
}

// Selects the parameter with CC 101 (its upper seven bits) and CC 100 (its lower seven), then
// sends CC 6 and CC 38 as the value's coarse and fine parts. For example, rpn(1, 0, 12, 50) asks
// for a 12-semitone, 50-cent bend range on channel 1.
Messages rpn(int channel, int parameter, int msb, int lsb = 0)
{
    return { cc(101, parameter >> 7, channel), cc(100, parameter & 0x7F, channel), cc(6, msb, channel),
             cc(38, lsb, channel) };
}

// The lower zone of 15 member channels, as a controller turns it on.
Messages lowerZone()
{
    // RPN 6 with data 15 on channel 1 is the MPE zone message.
    return rpn(1, 6, 15);
}

// A parameter's value as the processor plays it (a learned controller sets it before the
// parameter tree hears of it).
float playedValue(NuboAudioProcessor& processor, Param::Index index)
{
    auto* parameter = processor.apvts.getParameter(Param::table[static_cast<size_t>(index)].id);
    // getValue is normalised to 0–1; convertFrom0to1 maps it back to the parameter's own range so
    // checks can compare plain values such as 42 or -24 dB.
    return parameter->convertFrom0to1(parameter->getValue());
}

Param::Values playedValues(NuboAudioProcessor& processor)
{
    Param::Values values{};
    for (int i = 0; i < Param::count; ++i)
        values[static_cast<size_t>(i)] = playedValue(processor, static_cast<Param::Index>(i));
    return values;
}

double semitones(double periodRatio)
{
    // A smaller period means a higher pitch, hence the minus sign. A ratio of 0.5 gives +12
    // semitones, and 2^(-2/12) gives +2.
    return -12.0 * std::log2(periodRatio);
}

double bentSemitones(const Voice& voice)
{
    // Compares the oscillator bank's current period with the voice's period, giving the bend heard
    // on that voice in semitones.
    return semitones(voice.bank.period / voice.period);
}

double octaves(float cutoffExponent)
{
    // The engine holds cutoff offsets as natural-log exponents; dividing by ln 2 turns them into
    // octaves, so 0.693 reads as one octave.
    return static_cast<double>(cutoffExponent) / std::log(2.0);
}

// A patch on which a change to pitch, level, filter or modulation is heard.
Rig revealingRig()
{
    // A low cutoff with LFO on the filter and vibrato, so a stray change of pitch, level, cutoff
    // or modulation shows up in the rendered samples.
    return Rig{ { Param::filterFreq, 40.0f }, { Param::filterLFO, 50.0f }, { Param::vibrato, 20.0f } };
}

// The message changes nothing: a rig that receives it during a held note renders the
// same samples and keeps the same parameters and preset as one that does not.
void expectIgnored(const Messages& messages)
{
    // Both rigs share the seeded noise and identical inputs, so any sample difference can come
    // only from the tested messages.
    auto plain = revealingRig();
    auto tested = revealingRig();
    const Messages note{ noteOn(60), noteOn(67, 90) };
    EXPECT_EQ(plain.render(2, note), tested.render(2, note));
    // The tested rig receives the messages at the start of these 8 blocks while both notes are
    // held.
    EXPECT_EQ(plain.render(8), tested.render(8, messages));

    EXPECT_EQ(playedValues(plain.processor), playedValues(tested.processor));
    EXPECT_EQ(plain.processor.presetManager->getCurrentPreset(), tested.processor.presetManager->getCurrentPreset());
}

// Every voice silenced at once, the pedal lifted, the other controllers kept.
void expectSoundOff(int number)
{
    Rig rig;
    // The wheel is moved above its 8192 centre, CC 74 and sustain are set, and the pedal is held
    // down. Releasing key 64 under the pedal then leaves one voice sustained as well as one held.
    rig.play({ cc(1, 100), juce::MidiMessage::pitchWheel(1, 12000), cc(74, 30), cc(64, 127), noteOn(60), noteOn(64) });
    rig.play({ noteOff(64) });
    // Guards against a silent patch, which would let the zero check below pass vacuously.
    ASSERT_GT(rig.rms(2), 0.01);

    const float wheel = rig.engine().modWheelVibrato;
    const float bend = rig.engine().pitchBendFactor;
    const float cutoffOffset = rig.engine().cutoffCCOffset;
    // The sound-off message is sent with value 0 to show that its value does not matter.
    rig.play({ cc(number, 0) });
    // Both the sustained note and the held note must be silent from the next block on, with no
    // release tail.
    EXPECT_EQ(rig.rms(4), 0.0);
    EXPECT_FALSE(rig.engine().sustainPedal);
    EXPECT_EQ(rig.engine().modWheelVibrato, wheel);
    EXPECT_EQ(rig.engine().pitchBendFactor, bend);
    EXPECT_EQ(rig.engine().cutoffCCOffset, cutoffOffset);
}

struct ChartRow
{
    // The first four fields hold the chart's columns exactly as they appear in the document's
    // table; check plays that row's messages.
    const char* function;
    const char* transmitted;
    const char* recognised;
    const char* remarks;
    std::function<void()> check;
};

const std::vector<ChartRow>& chart()
{
    // Built once on first use. Its text feeds both the behaviour test and the comparison with the
    // document, so editing a row's text means editing the document too.
    static const std::vector<ChartRow> rows{
        { "Basic channel", "×", "1–16, all at once",
          "Outside MPE, Nubo listens on every channel and ignores the channel number. It sends no MIDI.",
          []
          {
              Rig first, sixteenth;
              // Channel 16 must render sample for sample like channel 1.
              EXPECT_EQ(first.render(4, { noteOn(60, 100, 1) }), sixteenth.render(4, { noteOn(60, 100, 16) }));
              sixteenth.play({ noteOff(60, 9) });
              // These checks read a released voice as note 0; the sustain row shows -1 for a key
              // held by the pedal.
              EXPECT_EQ(sixteenth.voice(0).note, 0) << "a note off on another channel releases the note";
          } },
        { "Mode", "×", "Mode 1 (omni on, poly); Mode 2 (omni on, mono) with Poly off",
          "The Poly button chooses; mode messages do not change it (see CC 124–127).",
          []
          {
              Rig poly;
              poly.play({ noteOn(60), noteOn(64) });
              EXPECT_EQ(poly.voice(0).note, 60);
              EXPECT_EQ(poly.voice(1).note, 64);

              Rig mono{ { Param::polyMode, 0.0f } };
              mono.play({ noteOn(60), noteOn(64) });
              EXPECT_EQ(mono.voice(0).note, 64) << "one sounding voice";
              // In mono, the second key takes voice 0, and the first key's number is kept in voice
              // 1.
              EXPECT_EQ(mono.voice(1).note, 60) << "the earlier key waits on the note stack";
          } },
        { "Note number", "×", "0–127",
          "Note 69 plays 440 Hz with Octave and Tune at 0. A note that would sound above a sixth of the sample "
          "rate (8 kHz at 48 kHz), or whose OSC 2 would, plays one or more octaves lower. With a Scala tuning loaded, "
          "each key plays the pitch its scale and keyboard map give it; keys the map leaves out are silent.",
          []
          {
              Rig rig;
              rig.play({ noteOn(69) });
              // The played frequency is the sample rate divided by the voice's target period in
              // samples.
              EXPECT_NEAR(sampleRate / rig.voice(0).targetPeriod, 440.0, 0.01);

              Rig top;
              top.play({ noteOn(127) });
              const double frequency = sampleRate / top.voice(0).targetPeriod;
              EXPECT_LE(frequency, sampleRate / 6.0);
              // Key 127 should sound near 12543.85 Hz, above the 8 kHz limit at 48 kHz, so it
              // drops by whole octaves; a log2 ratio whose remainder is near 0 confirms a
              // whole-octave shift.
              EXPECT_NEAR(std::remainder(std::log2(frequency / 12543.85), 1.0), 0.0, 1.0e-4) << "whole octaves";
              EXPECT_GT(top.rms(2), 0.0);

              Rig osc2Above{ { Param::oscTune, 24.0f } };
              osc2Above.play({ noteOn(100) }); // 2637 Hz, OSC 2 two octaves higher
              // Key 100 is 2637.02 Hz, and a 24-semitone OSC 2 tune puts OSC 2 near 10548 Hz, over
              // 8 kHz, so the whole note drops an octave to about 1318.5 Hz.
              EXPECT_NEAR(sampleRate / osc2Above.voice(0).targetPeriod, 2637.02 / 2.0, 0.5);

              // 7-limit just intonation on the white keys, A3 (57) at 220 Hz: C4 a just minor
              // third above it, the black keys silent.
              const juce::String scale = "septimal\n7\n8/7\n5/4\n4/3\n3/2\n5/3\n7/4\n2/1\n";
              const juce::String whiteKeys = "12\n0\n127\n60\n57\n220\n7\n0\nx\n1\nx\n2\n3\nx\n4\nx\n5\nx\n6\n";
              Rig tuned;
              ASSERT_TRUE(tuned.processor.microtuning.loadScaleText("septimal.scl", scale).wasOk());
              ASSERT_TRUE(tuned.processor.microtuning.loadKeyboardMapText("white.kbm", whiteKeys).wasOk());
              // Key 61 falls on an x entry of the map, so no voice sounds.
              tuned.play({ noteOn(61) });
              EXPECT_EQ(tuned.rms(2), 0.0);
              tuned.play({ noteOn(60) });
              // Key 57 is degree 5 (5/3) of the octave below at 220 Hz, so key 60, degree 0, is
              // 220 × 2 / (5/3) = 264 Hz.
              EXPECT_NEAR(sampleRate / tuned.voice(0).targetPeriod, 264.0, 0.01);
          } },
        { "Velocity: note on", "×", "1–127, 0 = note off",
          "A note's level is in proportion to its velocity; the Velocity knob adds an effect on the filter. At OFF "
          "every note plays at velocity 80.",
          []
          {
              Rig rig;
              rig.play({ noteOn(60, 127), noteOn(72, 32) });
              // Level follows velocity linearly, so velocities 127 and 32 give an amplitude ratio
              // of 127/32, about 3.97.
              EXPECT_NEAR(rig.voice(0).bank.oscillators[0]->amplitude / rig.voice(1).bank.oscillators[0]->amplitude,
                          127.0 / 32.0, 1.0e-4);
              rig.play({ noteOn(72, 0) });
              EXPECT_EQ(rig.voice(1).note, 0) << "velocity 0 releases the note";

              // -100 is the knob's OFF position, at which both velocities play alike.
              Rig fixed{ { Param::filterVelocity, -100.0f } };
              fixed.play({ noteOn(60, 127), noteOn(72, 32) });
              EXPECT_EQ(fixed.voice(0).bank.oscillators[0]->amplitude, fixed.voice(1).bank.oscillators[0]->amplitude);
          } },
        { "Velocity: note off", "×", "×", "Ignored.",
          []
          {
              Rig soft, hard;
              soft.play({ noteOn(60) });
              hard.play({ noteOn(60) });
              // Note-off velocity 0 and 127 must render identical samples.
              EXPECT_EQ(soft.render(8, { noteOff(60, 1, 0) }), hard.render(8, { noteOff(60, 1, 127) }));
          } },
        { "Aftertouch: key (polyphonic)", "×", "○",
          "Adds the LFO to the filter cutoff of the notes on that key, as channel pressure does for every note; a "
          "note takes the larger of the two. A new note starts without it.",
          []
          {
              auto rig = revealingRig();
              // Channel pressure 40 sits between key 60's pressure of 127 and key 67's of 20.
              rig.play({ noteOn(60), noteOn(67), juce::MidiMessage::channelPressureChange(1, 40),
                         juce::MidiMessage::aftertouchChange(1, 60, 127),
                         juce::MidiMessage::aftertouchChange(1, 67, 20) });
              // 200 blocks, about 1.07 s, let the cutoff modulation settle before it is read.
              rig.render(200);
              EXPECT_NE(rig.voice(0).noteCutoff, 0.0f) << "the pressed key";
              // Key 67 takes the channel amount, which the engine holds engine-wide rather than in
              // the voice's own noteCutoff.
              EXPECT_EQ(rig.voice(1).noteCutoff, 0.0f) << "channel pressure is the larger";

              auto still = revealingRig();
              auto pressed = revealingRig();
              still.play({ noteOn(48) });
              pressed.play({ noteOn(48) });
              EXPECT_NE(still.render(40), pressed.render(40, { juce::MidiMessage::aftertouchChange(1, 48, 127) }));
          } },
        { "Aftertouch: channel", "×", "○",
          "Adds the LFO to the filter cutoff, growing with the square of the pressure: up to about ±2.3 octaves.",
          []
          {
              auto rig = revealingRig();
              rig.play({ juce::MidiMessage::channelPressureChange(1, 127) });
              // The amount is the pressure squared times 0.0001: 127 gives 1.6129, which is about
              // 2.33 octaves.
              EXPECT_NEAR(octaves(rig.engine().pressureLfoAmount), 2.3, 0.05);
              rig.play({ juce::MidiMessage::channelPressureChange(1, 64) });
              EXPECT_NEAR(rig.engine().pressureLfoAmount, 64.0f * 64.0f * 0.0001f, 1.0e-6f);

              auto still = revealingRig();
              auto pressed = revealingRig();
              still.play({ noteOn(48) });
              pressed.play({ noteOn(48) });
              EXPECT_NE(still.render(40), pressed.render(40, { juce::MidiMessage::channelPressureChange(1, 127) }));
          } },
        { "Pitch bend", "×", "○, ±2 semitones, 0–24 by RPN 0",
          "RPN 0 on any channel sets the range in semitones and cents, up to 24 semitones; an MPE configuration "
          "message (RPN 6 on channel 1 or 16) sets it back to 2. The filter cutoff follows the bend.",
          []
          {
              Rig rig{ { Param::filterFreq, 40.0f }, { Param::filterEnv, 0.0f } };
              rig.render(200); // the cutoff settles
              // 16383 is the top of the wheel, a full +2 semitones at the default range.
              rig.play({ noteOn(69), juce::MidiMessage::pitchWheel(1, 16383) });
              EXPECT_NEAR(semitones(rig.voice(0).bank.period / rig.voice(0).period), 2.0, 0.01);
              const float raisedCutoff = rig.engine().filterCutoff(rig.voice(0));
              rig.play({ juce::MidiMessage::pitchWheel(1, 0) });
              EXPECT_NEAR(semitones(rig.voice(0).bank.period / rig.voice(0).period), -2.0, 0.01);
              // From +2 down to -2 semitones the cutoff falls by the same 4 semitones, a ratio of
              // 2^(4/12), about 1.26.
              EXPECT_NEAR(raisedCutoff / rig.engine().filterCutoff(rig.voice(0)), std::pow(2.0, 4.0 / 12.0), 0.01);

              // The range is set on channel 5 and the bend sent on channel 9, showing that RPN 0
              // applies whatever channel it arrives on: 12 semitones plus 50 cents makes 12.5.
              rig.play(rpn(5, 0, 12, 50));
              rig.play({ juce::MidiMessage::pitchWheel(9, 16383) });
              EXPECT_NEAR(bentSemitones(rig.voice(0)), 12.5, 0.01);
              // A request for 40 semitones is held to 24.
              rig.play(rpn(1, 0, 40));
              rig.play({ juce::MidiMessage::pitchWheel(1, 16383) });
              EXPECT_NEAR(bentSemitones(rig.voice(0)), 24.0, 0.01) << "no wider than 24 semitones";
              // RPN 6 on channel 16 with 0 members is a configuration message, which resets the
              // range to 2 even with no zone turned on.
              rig.play(rpn(16, 6, 0));
              rig.play({ juce::MidiMessage::pitchWheel(1, 16383) });
              EXPECT_NEAR(bentSemitones(rig.voice(0)), 2.0, 0.01) << "a configuration message";
          } },
        { "MPE zones (RPN 6)", "×", "○, lower and upper zone, 1–15 member channels",
          "RPN 6 on channel 1 (lower zone) or 16 (upper zone) gives the zone its member channels, 0 turns it off; a "
          "count over 15 counts as 15, and a zone shrinks to make room for the other. The editor's background menu "
          "(MPE) sets the same. The message also sets the bend ranges back to their defaults: ±48 semitones for the "
          "zone's member channels, ±2 for every other channel. In a zone a note is known by its channel and key: the "
          "same key on two member channels is two voices, and a note-off ends only its own channel's note. New zones "
          "release every note; notes in their release keep the pitch they had.",
          []
          {
              Rig rig;
              rig.play(lowerZone());
              rig.play({ noteOn(60, 100, 2), noteOn(60, 100, 3) });
              EXPECT_EQ(rig.voice(1).note, 60) << "a voice of its own";
              rig.play({ noteOff(60, 3) });
              // The note-off on channel 3 ends only channel 3's key 60; channel 2's key 60 keeps
              // sounding.
              EXPECT_EQ(rig.voice(0).note, 60);
              EXPECT_EQ(rig.voice(1).note, 0);
              EXPECT_TRUE(rig.processor.mpe.getSettings().isOn());

              // Both channels' ranges are changed first so the next zone message has something to
              // reset; the comparison against a default MpeSettings with 15 lower members shows it
              // did.
              rig.play(rpn(1, 0, 12));
              rig.play(rpn(2, 0, 12));
              rig.play(lowerZone());
              MpeSettings lowerOnly;
              lowerOnly.lowerMembers = 15;
              EXPECT_EQ(rig.processor.mpe.getSettings(), lowerOnly) << "the ranges are back";

              // A quarter-scale bend (4096 of 8192) on a ±48 member channel is +24 semitones, and
              // the note-off leaves the voice in its release.
              rig.play({ bend(4096, 2), noteOff(60, 2) });
              const double releasing = bentSemitones(rig.voice(0));
              EXPECT_NEAR(releasing, 24.0, 0.01);
              // A count of 100 is taken as 15 upper members, which leaves the lower zone none.
              rig.play(rpn(16, 6, 100));
              EXPECT_EQ(rig.processor.mpe.getSettings().upperMembers, 15);
              EXPECT_EQ(rig.processor.mpe.getSettings().lowerMembers, 0);
              ASSERT_TRUE(isActive(rig.voice(0)));
              // The new zone releases every note, but the note already in its release keeps its
              // bend.
              EXPECT_NEAR(bentSemitones(rig.voice(0)), releasing, 0.01) << "the released note keeps its pitch";
              rig.play(rpn(16, 6, 0));
              EXPECT_FALSE(rig.processor.mpe.getSettings().isOn());
          } },
        { "MPE pitch bend", "×", "○, members ±48 semitones, master ±2, 0–96 by RPN 0",
          "A member channel's bend bends only its notes; RPN 0 on a member channel sets the zone's per-note range. "
          "The master channel's bend (RPN 0 on it sets its range) adds to every note of the zone. The bend a channel "
          "sent last before a note-on is the note's starting bend.",
          []
          {
              Rig rig;
              rig.play(lowerZone());
              // Channel 2 bends before its note-on, so the note starts at +24. Channel 3 bends
              // after, -2048/8192 × 48 = -12.
              rig.play({ bend(4096, 2), noteOn(60, 100, 2), noteOn(67, 100, 3), bend(-2048, 3) });
              EXPECT_NEAR(bentSemitones(rig.voice(0)), 24.0, 0.01);
              EXPECT_NEAR(bentSemitones(rig.voice(1)), -12.0, 0.01);
              // Member range 96 doubles both bends to +48 and -24. The master's quarter bend at ±2
              // then adds +1 to each note.
              rig.play(rpn(2, 0, 96));
              rig.play({ bend(4096, 1) });
              // The extra block lets the engine apply the master bend to the voice periods before
              // they are read.
              rig.render(1);
              EXPECT_NEAR(bentSemitones(rig.voice(0)), 48.0 + 1.0, 0.01);
              EXPECT_NEAR(bentSemitones(rig.voice(1)), -24.0 + 1.0, 0.01);
          } },
        { "MPE channel pressure", "×", "○",
          "Pressure on a member channel adds the LFO to its notes' cutoff as channel pressure does for every note; a "
          "note takes the larger of its channel's and the master channel's.",
          []
          {
              auto rig = revealingRig();
              rig.play(lowerZone());
              rig.play({ noteOn(60, 100, 2), noteOn(67, 100, 3), juce::MidiMessage::channelPressureChange(2, 127) });
              rig.render(200);
              EXPECT_NE(rig.voice(0).noteCutoff, 0.0f);
              EXPECT_EQ(rig.voice(1).noteCutoff, 0.0f);
              // Pressure on a member channel goes to that channel's notes, leaving the engine-wide
              // channel amount at 0.
              EXPECT_EQ(rig.engine().pressureLfoAmount, 0.0f) << "the other notes keep theirs";
          } },
        { "MPE control change 74 and 75", "×", "○",
          "On a member channel they open or close the cutoff of its notes only. A note's value is its channel's plus "
          "the master channel's, within the range one of them reaches alone.",
          []
          {
              Rig rig;
              rig.play(lowerZone());
              rig.play({ cc(74, 127, 2), noteOn(60, 100, 2), noteOn(67, 100, 3) });
              // CC 74 sent before the note-on applies from the note's first block, with no glide.
              EXPECT_NEAR(octaves(rig.voice(0).noteCutoff), 3.7, 0.05) << "at once at the note-on";
              EXPECT_EQ(rig.voice(1).noteCutoff, 0.0f);
              EXPECT_EQ(rig.engine().cutoffCCOffset, 0.0f);
          } },
        { "Control change 1 (modulation)", "×", "○",
          "Adds LFO vibrato to both oscillators, growing with the square of the value: about ±1.4 semitones at 127.",
          []
          {
              Rig rig;
              rig.play({ cc(1, 127) });
              const double depth = rig.engine().modWheelVibrato;
              // The depth is the value squared times 0.000005: 127 gives about 0.0806, so 1 ±
              // 0.0806 is about +1.34 and -1.45 semitones, both within 0.1 of 1.4.
              EXPECT_NEAR(12.0 * std::log2(1.0 + depth), 1.4, 0.1);
              EXPECT_NEAR(12.0 * std::log2(1.0 - depth), -1.4, 0.1);
              rig.play({ cc(1, 64) });
              EXPECT_NEAR(rig.engine().modWheelVibrato, 64.0f * 64.0f * 0.000005f, 1.0e-7f);

              rig.play({ noteOn(69) });
              rig.render(20);
              // Equal ratios on the bank and on OSC 2 show that both oscillators get the same
              // vibrato.
              EXPECT_EQ(rig.voice(0).bank.ratio, rig.voice(0).osc2.ratio) << "both oscillators, same depth";
              EXPECT_NE(rig.voice(0).bank.ratio, 1.0f);
          } },
        { "Control change 7 (volume)", "×", "○",
          "Sets Volume: 0 = −24 dB, 127 = +6 dB, in even steps of dB between. The host records it as a move of "
          "Volume.",
          []
          {
              Rig rig;
              rig.play({ cc(7, 0) });
              EXPECT_FLOAT_EQ(playedValue(rig.processor, Param::outputLevel), -24.0f);
              rig.play({ cc(7, 127) });
              EXPECT_FLOAT_EQ(playedValue(rig.processor, Param::outputLevel), 6.0f);
              rig.play({ cc(7, 100) });
              // Steps are even in dB: 100 gives -24 + 30 × 100/127, about -0.38 dB.
              EXPECT_NEAR(playedValue(rig.processor, Param::outputLevel), -24.0f + 30.0f * 100.0f / 127.0f, 0.05f);

              rig.play({ cc(7, 0), noteOn(60) });
              // 20 blocks of 256 samples at 48 kHz is about 107 ms.
              rig.render(20); // past the 50 ms ramp
              const double quiet = rig.rms(8);
              rig.play({ cc(7, 127) });
              rig.render(20); // past the 50 ms ramp
              // The full controller range spans 30 dB, so the level between value 0 and value 127
              // must differ by that much.
              EXPECT_NEAR(20.0 * std::log10(rig.rms(8) / quiet), 30.0, 0.5);
          } },
        { "Control change 64 (sustain)", "×", "○",
          "64–127 down, 0–63 up. Keys released while the pedal is down sound on until it is lifted.",
          []
          {
              Rig rig;
              rig.play({ cc(64, 64), noteOn(60), noteOff(60) });
              // A key released under the pedal reads -1 while it sounds on.
              EXPECT_EQ(rig.voice(0).note, -1);
              EXPECT_GT(rig.rms(8), 0.01);
              rig.play({ cc(64, 63) });
              EXPECT_EQ(rig.voice(0).note, 0);
              // Lifting the pedal at 63 frees the voice and sends its amplitude envelope towards
              // 0.
              EXPECT_EQ(rig.voice(0).ampEnvelope.target, 0.0f) << "released";
          } },
        { "Control change 71 (resonance)", "×", "○", "Multiplies the Resonance: 0 = ×1, 127 = ×5.7.",
          []
          {
              Rig rig;
              rig.play({ cc(71, 127), noteOn(60) });
              EXPECT_NEAR(rig.engine().resonanceCCFactor, 5.7f, 0.01f);
              // The factor multiplies the patch's base resonance, which is held in resonanceBase.
              EXPECT_NEAR(rig.voice(0).resonance, 5.7f * rig.engine().resonanceBase, 0.05f);
              rig.play({ cc(71, 0) });
              EXPECT_EQ(rig.engine().resonanceCCFactor, 1.0f);
          } },
        { "Control change 74 (brightness)", "×", "○",
          "Opens the filter: 127 raises the cutoff about 3.7 octaves. CC 74 and CC 75 share one setting: the last "
          "received counts.",
          []
          {
              Rig rig;
              rig.play({ cc(74, 127) });
              EXPECT_NEAR(octaves(rig.engine().cutoffCCOffset), 3.7, 0.05);
              // CC 75 then CC 74 at 0 leaves no offset, because the last controller received
              // replaces the shared setting.
              rig.play({ cc(75, 10), cc(74, 0) });
              EXPECT_EQ(rig.engine().cutoffCCOffset, 0.0f);
          } },
        { "Control change 75", "×", "○", "Closes the filter: 127 lowers the cutoff about 5.5 octaves.",
          []
          {
              Rig rig;
              rig.play({ cc(75, 127) });
              EXPECT_NEAR(octaves(rig.engine().cutoffCCOffset), -5.5, 0.05);

              auto plain = revealingRig();
              auto closed = revealingRig();
              plain.play({ noteOn(60) });
              closed.play({ cc(75, 127), noteOn(60) });
              plain.render(100);
              // 100 blocks, about 0.53 s, is longer than the cutoff's roughly 0.1 s glide.
              closed.render(100); // the cutoff moves smoothly, over about 0.1 s
              EXPECT_LT(closed.rms(8), plain.rms(8) * 0.5);
          } },
        { "Control change 120 (all sound off)", "×", "○", "Silences every voice at once and lifts the sustain pedal.",
          [] { expectSoundOff(120); } },
        { "Control change 121 (reset all controllers)", "×", "○",
          "Acts as all sound off. The other controllers, pitch bend and pressure keep their values.",
          [] { expectSoundOff(121); } },
        { "Control change 122 (local control)", "×", "○", "Acts as all sound off.", [] { expectSoundOff(122); } },
        { "Control change 123 (all notes off)", "×", "○",
          "Acts as all sound off: the notes stop at once, without their release.", [] { expectSoundOff(123); } },
        { "Control change 124–127 (omni off, omni on, mono, poly)", "×", "○",
          "Act as all sound off; the mode does not change.",
          []
          {
              // Each of CC 124–127 runs the full sound-off check in its own rig.
              for (int number = 124; number <= 127; ++number)
                  expectSoundOff(number);
              Rig rig;
              // CC 126 would select mono, but the second key still gets its own voice.
              rig.play({ cc(126, 1), noteOn(60), noteOn(64) });
              EXPECT_EQ(rig.voice(1).note, 64) << "still poly";
          } },
        { "Control change 0–119, learned", "×", "○",
          "Any of them but 1, 6, 7, 38, 64, 71, 74, 75 and 98–101 can be tied to parameters by MIDI learn "
          "(right-click a control: Learn MIDI CC), on any channel: 0 to 127 sweeps a parameter's range and steps "
          "through a choice's options. One controller may drive several parameters.",
          []
          {
              Rig rig;
              auto& learn = rig.processor.midiLearn;
              // CC 120 is refused along with the controllers the chart excludes.
              for (int fixed : { 1, 6, 7, 38, 64, 71, 74, 75, 98, 99, 100, 101, 120 })
                  EXPECT_FALSE(learn.bind(Param::driveAmount, fixed)) << "CC " << fixed;
              ASSERT_TRUE(learn.bind(Param::filterFreq, 0));
              ASSERT_TRUE(learn.bind(Param::noise, 0));
              ASSERT_TRUE(learn.bind(Param::polyMode, 119));

              // Sent on channels 5 and 12, showing that learned controllers listen on every
              // channel; one controller drives two parameters at once.
              rig.play({ cc(0, 0, 5), cc(119, 0, 12) });
              EXPECT_EQ(playedValue(rig.processor, Param::filterFreq), 0.0f);
              EXPECT_EQ(playedValue(rig.processor, Param::noise), 0.0f);
              // Polyphony is a choice parameter, so value 0 picks its first option, mono.
              EXPECT_EQ(rig.engine().voiceCount, 1) << "Mono";
              rig.play({ cc(0, 127), cc(119, 127) });
              EXPECT_EQ(playedValue(rig.processor, Param::filterFreq), 100.0f);
              EXPECT_EQ(playedValue(rig.processor, Param::noise), 100.0f);
              EXPECT_EQ(rig.engine().voiceCount, SynthEngine::numVoices) << "Poly";
          } },
        { "Control change 0 (bank select)", "×", "○, with program change",
          "Chooses the bank of 128 sounds that the next program change picks from (0 until one arrives); it changes "
          "nothing else and can still be learned. CC 32 (bank select LSB) is ignored.",
          []
          {
              Rig rig;
              rig.processor.programChange.setOn(true);
              ASSERT_TRUE(rig.processor.midiLearn.bind(Param::filterFreq, 0));
              // CC 0 is learned and is also bank select: value 127 moves the filter and selects
              // bank 127.
              rig.play({ cc(0, 127), cc(32, 5), juce::MidiMessage::programChange(1, 0) });
              EXPECT_EQ(playedValue(rig.processor, Param::filterFreq), 100.0f) << "learned as well";
              rig.processor.programChange.loadRequestedSound();
              // Program 0 in bank 127 is sound 127 × 128 = 16256, past the list, so nothing loads.
              EXPECT_EQ(rig.processor.presetManager->getCurrentPreset(), "Init") << "bank 127 is past the list";
              rig.play({ cc(0, 0), juce::MidiMessage::programChange(1, 2) });
              rig.processor.programChange.loadRequestedSound();
              // Had CC 32's 5 counted, the bank would not be 0 and this sound would not load.
              EXPECT_EQ(rig.processor.presetManager->getCurrentPreset(), "Fun-key") << "CC 32 is not part of the bank";
          } },
        { "Control change 6, 38, 98–101 (RPN, NRPN)", "×", "○",
          "Read as RPNs: 0 (pitch-bend range) and 6 (MPE zones). Other RPNs, NRPNs and data increment and decrement "
          "are ignored; 127/127 or choosing an NRPN (98, 99) closes the sequence. They can't be learned: a mapping on "
          "one of them, saved by an earlier version, is dropped when the project opens.",
          []
          {
              Rig rig;
              rig.processor.midiLearn.startLearning(Param::noise);
              // A 7-semitone master range is stored as 700, in hundredths of a semitone.
              rig.play(rpn(1, 0, 7));
              rig.play({ cc(99, 0), cc(98, 0) });
              // Queued notices are delivered so that learning would already have ended had it
              // taken the controller.
              rig.processor.modelNotifier.deliverPendingNews();
              EXPECT_EQ(rig.processor.mpe.getSettings().masterRange, 700);
              EXPECT_TRUE(rig.processor.midiLearn.isLearning()) << "refused, still learning";
              rig.processor.midiLearn.stopLearning();
              const auto saved = juce::parseXML(R"(<MIDIMAP><MAP id="noise" cc="6"/></MIDIMAP>)");
              // A mapping on CC 6 read from saved XML is dropped, leaving no bindings.
              EXPECT_EQ(ControllerMap::readXml(*saved), std::vector<ControllerMap::Binding>{});

              // In order: data for the unsupported RPN 1; the 127/127 close, then data; an NRPN
              // choice (99, 98), then data; RPN 0 chosen again, then data increment (96) and
              // decrement (97), none of which may change the range.
              Messages ignored{ cc(101, 0), cc(100, 1), cc(6, 20),  cc(101, 127), cc(100, 127), cc(6, 30), cc(99, 0),
                                cc(98, 0),  cc(6, 40),  cc(101, 0), cc(100, 0),   cc(96, 0),    cc(97, 0) };
              rig.play(ignored);
              EXPECT_EQ(rig.processor.mpe.getSettings().masterRange, 700);
          } },
        { "Control change, all others", "×", "×", "Ignored when not learned.",
          []
          {
              // Every controller below 120 without a fixed meaning, CC 0 included, since program
              // change is off here.
              for (int number = 0; number < 120; ++number)
                  if (number != 1 && number != 6 && number != 7 && number != 38 && number != 64 && number != 71 &&
                      number != 74 && number != 75 && (number < 98 || number > 101))
                  {
                      SCOPED_TRACE("CC " + std::to_string(number));
                      expectIgnored({ cc(number, 127), cc(number, 45) });
                  }
          } },
        { "Program change", "×", "○, when switched on",
          "Off by default, and then ignored: right-click the background and choose Program Change Selects Sounds "
          "(kept for every instance). Program P then loads sound 128 B + P of the preset bar's full list, counted "
          "from 0, where B is the last bank select; a number past the end of the list changes nothing. The sound "
          "changes as when it is chosen in the preset bar, just after the message.",
          []
          {
              // With program change off by default, a bank select and program change leave the
              // sound, samples and parameters untouched.
              expectIgnored({ cc(0, 0), juce::MidiMessage::programChange(1, 3) });

              Rig rig;
              rig.processor.programChange.setOn(true);
              // Program 7 on channel 16, since program change listens on every channel.
              rig.play({ juce::MidiMessage::programChange(16, 7) });
              EXPECT_EQ(rig.processor.presetManager->getCurrentPreset(), "Init") << "loaded on the message thread";
              // The audio thread only records the request; loadRequestedSound performs the load.
              rig.processor.programChange.loadRequestedSound();
              EXPECT_EQ(rig.processor.presetManager->getCurrentPreset(), "Analog Baasss");
              EXPECT_EQ(playedValues(rig.processor)[Param::octave], -1.0f);
              // Program 127 in bank 0 is past the list's end, so the sound stays as it was.
              rig.play({ juce::MidiMessage::programChange(1, 127) });
              rig.processor.programChange.loadRequestedSound();
              EXPECT_EQ(rig.processor.presetManager->getCurrentPreset(), "Analog Baasss");
          } },
        { "System exclusive", "×", "×", "Ignored.",
          []
          {
              const juce::uint8 identityRequest[] = { 0x7e, 0x7f, 0x06, 0x01 };
              expectIgnored({ juce::MidiMessage::createSysExMessage(identityRequest, sizeof(identityRequest)) });
          } },
        { "System common", "×", "×", "Song position, song select and tune request are ignored.",
          []
          {
              // Song position, song select (0xf3) and tune request (0xf6).
              expectIgnored(
                  { juce::MidiMessage::songPositionPointer(64), juce::MidiMessage(0xf3, 2), juce::MidiMessage(0xf6) });
          } },
        { "System real time", "×", "×", "Clock, start, continue, stop, active sensing and reset are ignored.",
          []
          {
              // Clock, start, continue, stop, active sensing (0xfe) and reset (0xff).
              expectIgnored({ juce::MidiMessage::midiClock(), juce::MidiMessage::midiStart(),
                              juce::MidiMessage::midiContinue(), juce::MidiMessage::midiStop(), juce::MidiMessage(0xfe),
                              juce::MidiMessage(0xff) });
          } },
    };
    return rows;
}

juce::String markdownRow(const ChartRow& row)
{
    juce::StringArray cells;
    for (const char* text : { row.function, row.transmitted, row.recognised, row.remarks })
        cells.add(juce::String::fromUTF8(text));
    // Produces the markdown line exactly as the document must hold it: "| " + cells joined by " |
    // " + " |".
    return "| " + cells.joinIntoString(" | ") + " |";
}

// The rows of the document's chart: the first table's lines after its header rule.
juce::StringArray documentedRows()
{
    // NUBO_DOCS_DIR is a string literal pasted in front of the file name at compile time.
    const juce::File document{ NUBO_DOCS_DIR "/midi-implementation.md" };
    juce::StringArray lines;
    lines.addLines(document.loadFileAsString());

    juce::StringArray rows;
    bool inTable = false;
    for (const auto& line : lines)
    {
        // The line of dashes under the header starts the table, so the header line itself is never
        // collected.
        if (line.startsWith("|---") || line.startsWith("| ---"))
            inTable = true;
        else if (inTable && line.startsWith("|"))
            rows.add(line.trimEnd());
        else if (inTable)
            break;
    }
    return rows;
}
} // namespace

TEST(MidiImplementation, EveryRowOfTheChartHoldsForTheProcessor)
{
    for (const auto& row : chart())
    {
        // Names the failing row in any failure reported by its check.
        SCOPED_TRACE(row.function);
        row.check();
    }
}

TEST(MidiImplementation, TheDocumentShowsTheCheckedChart)
{
    juce::StringArray expected;
    for (const auto& row : chart())
        expected.add(markdownRow(row));

    // On mismatch the expected rows are printed in full, ready to replace the document's table.
    EXPECT_EQ(documentedRows(), expected) << "docs/midi-implementation.md should hold these rows:\n"
                                          << expected.joinIntoString("\n");
}
