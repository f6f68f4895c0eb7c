/*
 * Tests how SynthEngine assigns notes to its eight voices in poly and mono modes, how the sustain
 * pedal holds them and where glides start. Each case is a list of Actions that perform() feeds to
 * a fresh engine made from a patch whose polyMode picks mono (0) or poly (1). perform() calls
 * noteOn, noteOff and controller, and renders samples for waits. The engine's voices are then
 * compared by note and by a one-letter envelope state.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace EngineTest;

namespace
{
// One step of a scenario: a and b are the note and velocity, or the controller number and value;
// for wait, a is the sample count and b is unused.
struct Action
{
    enum Kind
    {
        on,
        off,
        cc,
        wait // render this many samples
    } kind;
    int a;
    int b = 0;
};

// Every note starts at velocity 100.
Action on(int note)
{
    return { Action::on, note, 100 };
}
Action off(int note)
{
    return { Action::off, note };
}
Action cc(int number, int value)
{
    return { Action::cc, number, value };
}
Action wait(int samples)
{
    return { Action::wait, samples };
}

void perform(SynthEngine& engine, const std::vector<Action>& actions)
{
    for (const auto& action : actions)
    {
        switch (action.kind)
        {
            case Action::on: engine.noteOn(action.a, action.b); break;
            case Action::off: engine.noteOff(action.a); break;
            case Action::cc: engine.controller(action.a, action.b); break;
            case Action::wait: render(engine, action.a); break;
        }
    }
}

// One letter per voice: '-' silent, 'A' attack, 'D' decay or sustain, 'R' release.
std::string voiceStates(const SynthEngine& engine)
{
    std::string states;
    for (const auto& voice : engine.voices)
    {
        const auto& env = voice.ampEnvelope;
        // A voice whose envelope aims at envelopeAttackTarget is attacking, one aiming above zero
        // is in decay or sustain, and one aiming at zero or below is releasing.
        states += !isActive(voice) ? '-' : env.target == envelopeAttackTarget ? 'A' : env.target > 0.0f ? 'D' : 'R';
    }
    return states;
}

struct Scenario
{
    const char* name;
    bool mono;
    std::vector<Action> actions;
    // The expected note of each voice. A voice with no note also shows 0, and in the pedal case a
    // key that has been released but is held by the pedal is expected as -1.
    std::array<int, 8> notes;
    const char* states;
};

// Waits of 4800 samples move attacks on into decay, so that a later A stands out; a wait of 480
// lets a release begin. In mono mode the voices after the first are expected to hold the earlier
// keys, newest first, and a released key leaves a 0 in its slot. Nine keys keep only seven earlier
// ones, so key 60 is lost and releasing the other eight releases the voice. Note 0 looks like an
// empty voice, so on(0) takes voice 1.
const std::vector<Scenario> scenarios{
    { "eight voices attacking: a ninth note takes voice 0",
      false,
      { on(60), on(61), on(62), on(63), on(64), on(65), on(66), on(67), on(72) },
      { 72, 61, 62, 63, 64, 65, 66, 67 },
      "AAAAAAAA" },
    { "a key struck again retriggers its own voice",
      false,
      { on(60), on(64), wait(4800), on(64) },
      { 60, 64, 0, 0, 0, 0, 0, 0 },
      "DA------" },
    { "a free voice before a releasing one",
      false,
      { on(60), on(62), on(64), wait(4800), off(62), wait(480), on(65) },
      { 60, 0, 64, 65, 0, 0, 0, 0 },
      "DRDA----" },
    { "all voices busy: the releasing one is taken",
      false,
      { on(60), on(61), on(62), on(63), on(64), on(65), on(66), on(67), wait(4800), off(62), wait(480), on(70) },
      { 60, 61, 70, 63, 64, 65, 66, 67 },
      "DDADDDDD" },
    { "mono stack: C E G", true, { on(60), on(64), on(67), wait(4800) }, { 67, 64, 60, 0, 0, 0, 0, 0 }, "D-------" },
    { "mono: releasing G returns to E without a new attack",
      true,
      { on(60), on(64), on(67), wait(4800), off(67) },
      { 64, 0, 60, 0, 0, 0, 0, 0 },
      "D-------" },
    { "mono: then releasing E returns to C",
      true,
      { on(60), on(64), on(67), wait(4800), off(67), off(64) },
      { 60, 0, 0, 0, 0, 0, 0, 0 },
      "D-------" },
    { "mono: releasing the last key releases the voice",
      true,
      { on(60), on(64), on(67), wait(4800), off(67), off(64), off(60) },
      { 0, 0, 0, 0, 0, 0, 0, 0 },
      "R-------" },
    { "mono: a released key in the stack is forgotten",
      true,
      { on(60), on(64), on(67), off(64), off(67) },
      { 60, 0, 0, 0, 0, 0, 0, 0 },
      "A-------" },
    { "mono: nine keys keep the seven most recent earlier ones",
      true,
      { on(60), on(61), on(62), on(63), on(64), on(65), on(66), on(67), on(68) },
      { 68, 67, 66, 65, 64, 63, 62, 61 },
      "A-------" },
    { "mono: the ninth key's oldest note is lost",
      true,
      { on(60), on(61), on(62), on(63), on(64), on(65), on(66), on(67), on(68), off(68), off(67), off(66), off(65),
        off(64), off(63), off(62), off(61) },
      { 0, 0, 0, 0, 0, 0, 0, 0 },
      "R-------" },
    { "sustain pedal holds a released key",
      false,
      { on(60), cc(64, 127), off(60) },
      { -1, 0, 0, 0, 0, 0, 0, 0 },
      "A-------" },
    { "pedal up releases it",
      false,
      { on(60), cc(64, 127), off(60), cc(64, 0) },
      { 0, 0, 0, 0, 0, 0, 0, 0 },
      "R-------" },
    { "pedal up with nothing held does nothing",
      false,
      { on(60), cc(64, 0) },
      { 60, 0, 0, 0, 0, 0, 0, 0 },
      "A-------" },
    { "mono, pedal down: releasing the top key still returns to the key below",
      true,
      { on(60), on(64), cc(64, 127), off(64), cc(64, 0) },
      { 60, 0, 0, 0, 0, 0, 0, 0 },
      "A-------" },
    { "note 0 takes the first voice whose note is 0",
      false,
      { on(60), on(0) },
      { 60, 0, 0, 0, 0, 0, 0, 0 },
      "AA------" },
    { "note-off 0 releases every voice whose note is 0",
      false,
      { on(60), on(0), off(0) },
      { 60, 0, 0, 0, 0, 0, 0, 0 },
      "AR------" },
};
} // namespace

TEST(VoiceAllocation, Scenarios)
{
    for (const auto& scenario : scenarios)
    {
        SCOPED_TRACE(scenario.name);
        auto engine = makeEngine(patch({ { Param::polyMode, scenario.mono ? 0.0f : 1.0f } }));
        perform(*engine, scenario.actions);

        // Only the note fields and the envelope states are compared; velocities and pitches are
        // not.
        for (std::size_t i = 0; i < scenario.notes.size(); ++i)
            EXPECT_EQ(engine->voices[i].note, scenario.notes[i]) << "voice " << i;
        EXPECT_EQ(voiceStates(*engine), scenario.states);
    }
}

// A retriggered voice continues its amplitude from where it was; the filter envelope restarts.
TEST(VoiceAllocation, RetriggerKeepsTheAmplitudeAndRestartsTheFilterEnvelope)
{
    auto engine = makeEngine();
    engine->noteOn(64, 100);
    render(*engine, 4800);
    // Retriggering key 64 keeps voice 0. Its amplitude must go on from the level reached here
    // while the filter envelope starts again from zero, and both are expected to have moved by
    // exactly 0.0002 as the note starts.
    const float level = engine->voices[0].ampEnvelope.level;

    engine->noteOn(64, 100);

    EXPECT_EQ(engine->voices[0].ampEnvelope.level, level + 0.0002f);
    EXPECT_EQ(engine->voices[0].filterEnvelope.level, 0.0002f);
}

namespace
{
// One glide start to check: the patch settings, the actions to play, and the voice whose period
// ratio is read.
struct GlideCase
{
    const char* name;
    std::vector<Setting> settings;
    std::vector<Action> actions;
    std::size_t voice;
    double startRatio; // period / targetPeriod after the actions
};

// The period ratio from key 60 down to key 67, so a glide up from key 60 starts with a period
// longer by this factor.
const double fifth = std::pow(2.0, 7.0 / 12.0);

// Poly cases read voice 1, where the second note lands. A positive bend shortens the starting
// period, so +12 semitones gives 0.5 and -12 gives 2.0. The bend cases play no earlier note, so
// their start comes from glideBend alone.
const std::vector<GlideCase> glideCases{
    { "legato, key held: glides from the previous note", { { Param::glideMode, 1.0f } }, { on(60), on(67) }, 1, fifth },
    { "legato, all keys up: starts on pitch", { { Param::glideMode, 1.0f } }, { on(60), off(60), on(67) }, 1, 1.0 },
    { "always: glides after the keys are up", { { Param::glideMode, 2.0f } }, { on(60), off(60), on(67) }, 1, fifth },
    { "glide off: starts on pitch", {}, { on(60), on(67) }, 1, 1.0 },
    { "bend +12 starts an octave up", { { Param::glideBend, 12.0f } }, { on(60) }, 0, 0.5 },
    { "bend -12 starts an octave down", { { Param::glideBend, -12.0f } }, { on(60) }, 0, 2.0 },
    { "the glide reaches the note",
      { { Param::glideBend, 12.0f }, { Param::glideRate, 50.0f } },
      { on(60), wait(48000) },
      0,
      1.0 },
    { "glide rate below 2: the bend is gone at the first tick",
      { { Param::glideBend, 12.0f }, { Param::glideRate, 0.0f } },
      { on(60), wait(1) },
      0,
      1.0 },
    { "mono legato keeps gliding from the held note",
      { { Param::polyMode, 0.0f }, { Param::glideMode, 1.0f } },
      { on(60), on(67) },
      0,
      fifth },
    { "mono legato without glide jumps", { { Param::polyMode, 0.0f } }, { on(60), on(67) }, 0, 1.0 },
};
} // namespace

TEST(VoiceAllocation, GlideStart)
{
    for (const auto& c : glideCases)
    {
        SCOPED_TRACE(c.name);
        auto engine = makeEngine(patch(c.settings));
        perform(*engine, c.actions);

        const auto& voice = engine->voices[c.voice];
        // A ratio of 1 means the voice is already sounding its own note.
        EXPECT_NEAR(voice.period / voice.targetPeriod, c.startRatio, 1e-4);
    }
}
