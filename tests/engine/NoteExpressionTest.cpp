// Per-note expression: MPE zones, per-note and master bends, pressure, controllers 74
// and 75, polyphonic key pressure and the bend ranges set by RPN 0, played into the
// engine channel by channel (0 to 15). The LFO is held at +1 (a square wave far slower
// than any test), so pressure shows as a steady cutoff term.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

using namespace EngineTest;

namespace
{
using Step = std::function<void(SynthEngine&)>;

// Velocity is fixed at 100 for every note these steps play; each helper returns a step that can
// replay its message on any engine it is given.
Step on(int channel, int note)
{
    return [=](SynthEngine& engine) { engine.noteOn(note, 100, channel); };
}
Step off(int channel, int note)
{
    return [=](SynthEngine& engine) { engine.noteOff(note, channel); };
}
Step bend(int channel, int value)
{
    return [=](SynthEngine& engine) { engine.pitchBend(value, channel); };
}
Step pressure(int channel, int value)
{
    return [=](SynthEngine& engine) { engine.channelPressure(value, channel); };
}
// Key pressure is sent with the note alone and names no channel.
Step keyPressure(int note, int value)
{
    return [=](SynthEngine& engine) { engine.keyPressure(note, value); };
}
Step cc(int channel, int number, int value)
{
    return [=](SynthEngine& engine) { engine.controller(number, value, channel); };
}
// Controller messages one after the other on a channel.
Step ccs(int channel, std::vector<std::pair<int, int>> messages)
{
    // The messages are captured by value, so the step still holds them when it runs later or on
    // another engine.
    return [=](SynthEngine& engine)
    {
        for (const auto& [number, value] : messages)
            engine.controller(number, value, channel);
    };
}
Step rpn(int channel, int parameter, int msb, int lsb = 0)
{
    // Controllers 101 and 100 select the RPN by the high and low seven bits of parameter, so
    // parameter 6 sends 101 = 0 and 100 = 6, then 6 and 38 carry the data; the RPN is not closed
    // afterwards, so later data entries still reach it.
    return ccs(channel, { { 101, parameter >> 7 }, { 100, parameter & 0x7F }, { 6, msb }, { 38, lsb } });
}
Step lowerZone(int members)
{
    // RPN 6 on channel 0 is the lower zone's configuration message, with members as its
    // member-channel count; the upper zone's is rpn(15, 6, n), and a count of 0 turns the zone
    // off.
    return rpn(0, 6, members);
}
Step zones(const MpeSettings& settings)
{
    // Sets the whole configuration directly instead of through MIDI messages; a default
    // MpeSettings is the off state.
    return [=](SynthEngine& engine) { engine.setMpeSettings(settings); };
}
Step together(std::vector<Step> steps)
{
    return [=](SynthEngine& engine)
    {
        for (const auto& step : steps)
            step(engine);
    };
}
Step settle()
{
    // 96000 samples, two seconds at 48 kHz or 3000 ticks of 32 samples, let the smoothed cutoff
    // terms reach their targets.
    return [](SynthEngine& engine) { render(engine, 96000); };
}

// Against the bend's travel of -8192 to 8191, 4096 is half the range: with 2 semitones it bends 1,
// with 48 it bends 24.
constexpr int halfUp = 4096; // half the bend's travel up
// 127 squared times 0.0001 is 1.6129; pressure 64 gives 0.4096, the part subtracted in cases where
// a smaller shared pressure already carries it.
constexpr float fullPressure = 127.0f * 127.0f * 0.0001f;

std::unique_ptr<SynthEngine> makeExpressionEngine(bool mono = false)
{
    // polyMode 0 is mono and 1 is poly; every other parameter keeps its default.
    return makeEngine(patch({ { Param::lfoRate, 0.0f },
                              { Param::lfoWaveform, 2.0f }, // square, +1 for 27 s
                              { Param::polyMode, mono ? 0.0f : 1.0f } }));
}

void perform(SynthEngine& engine, const std::vector<Step>& steps)
{
    for (const auto& step : steps)
        step(engine);
    render(engine, 64); // a render call brings the bends to the voices
}

double bendSemitones(const Voice& voice)
{
    // A factor of 0.5 reads as +12 semitones, 2 as -12 and 1 as 0.
    return -12.0 * std::log2(static_cast<double>(voice.pitchBendFactor));
}

struct BendCase
{
    const char* name;
    std::vector<Step> steps;
    std::vector<double> semitones; // voices 0, 1, ...
};

// Outside MPE the range is 2, so halfUp gives 1; a member channel's range is 48, giving 24, and
// the master's +1 added to a member's -24 gives -23. RPN 0 with 7 and 50 cents is 7.5 semitones,
// halfUp giving 3.75; 30 stops at 24, giving 12; cents 127 count as 99, a full bend giving 0.99.
// An upper zone of 10 over a lower zone of 15 leaves the lower one channels 1 to 4, so channel 4
// bends by the lower range of 12 (6) and channel 5 by the upper range of 48 (24).
const std::vector<BendCase> bendCases{
    { "outside MPE every channel bends every note by 2 semitones",
      { on(1, 60), on(2, 64), bend(1, halfUp) },
      { 1.0, 1.0 } },
    { "a member channel's bend bends only its note, over 48 semitones",
      { lowerZone(15), on(1, 60), on(2, 64), bend(1, halfUp) },
      { 24.0, 0.0 } },
    { "the bend before the note-on is the note's starting bend",
      { lowerZone(15), bend(3, -halfUp), on(3, 60) },
      { -24.0 } },
    { "the master's bend adds to every member note",
      { lowerZone(15), bend(0, halfUp), bend(1, -halfUp), on(1, 60), on(2, 64) },
      { -23.0, 1.0 } },
    { "RPN 0 on a member channel sets the zone's per-note range",
      { lowerZone(15), rpn(4, 0, 12), on(2, 60), bend(2, halfUp) },
      { 6.0 } },
    { "RPN 0 on the master channel sets the master range, up to 96",
      { lowerZone(15), rpn(0, 0, 100), on(1, 60), bend(0, halfUp) },
      { 48.0 } },
    { "a configuration message puts the per-note range back to 48",
      { lowerZone(15), rpn(2, 0, 12), lowerZone(15), on(2, 60), bend(2, halfUp) },
      { 24.0 } },
    { "a configuration message puts the master range back to 2: a full master bend is +2 on a member note",
      { lowerZone(15), rpn(0, 0, 12), lowerZone(15), on(2, 60), bend(0, 8191) },
      { 2.0 } },
    { "an upper zone's configuration message puts the master range back to 2",
      { rpn(15, 0, 12), rpn(15, 6, 15), on(14, 60), bend(15, halfUp) },
      { 1.0 } },
    { "turning a zone off puts the master range back to 2",
      { lowerZone(15), rpn(0, 0, 12), lowerZone(0), on(0, 60), bend(0, halfUp) },
      { 1.0 } },
    { "outside MPE RPN 0 on any channel sets the range, with cents",
      { rpn(5, 0, 7, 50), on(3, 60), bend(9, halfUp) },
      { 3.75 } },
    { "outside MPE the range stops at 24 semitones", { rpn(0, 0, 30), on(0, 60), bend(0, halfUp) }, { 12.0 } },
    { "cents above 99 count as 99", { rpn(0, 0, 0, 127), on(0, 60), bend(0, 8191) }, { 0.99 } },
    { "an NRPN's data entry is ignored",
      { ccs(0, { { 99, 0 }, { 98, 0 }, { 6, 12 } }), on(0, 60), bend(0, halfUp) },
      { 1.0 } },
    { "an RPN other than 0 and 6 is ignored", { rpn(0, 1, 12), on(0, 60), bend(0, halfUp) }, { 1.0 } },
    { "the null RPN closes the sequence",
      { ccs(0, { { 101, 0 }, { 100, 0 }, { 101, 127 }, { 100, 127 }, { 6, 12 } }), on(0, 60), bend(0, halfUp) },
      { 1.0 } },
    { "an RPN half chosen is no RPN", { ccs(0, { { 101, 0 }, { 6, 12 } }), on(0, 60), bend(0, halfUp) }, { 1.0 } },
    { "an NRPN chosen midway closes the RPN",
      { ccs(0, { { 101, 0 }, { 100, 0 }, { 98, 5 }, { 6, 12 } }), on(0, 60), bend(0, halfUp) },
      { 1.0 } },
    { "data increment and decrement are ignored",
      { ccs(0, { { 101, 0 }, { 100, 0 }, { 96, 0 }, { 96, 0 }, { 97, 0 } }), on(0, 60), bend(0, halfUp) },
      { 1.0 } },
    { "an RPN left open takes later data entries",
      { ccs(0, { { 101, 0 }, { 100, 0 }, { 6, 12 } }), ccs(0, { { 6, 4 } }), on(0, 60), bend(0, halfUp) },
      { 2.0 } },
    { "a configuration message over 15 counts as 15: an upper zone on channels 1 to 15",
      { rpn(15, 6, 100), on(0, 60), on(14, 64), bend(0, halfUp) },
      { 24.0, 0.0 } },
    { "a configuration message on a member channel is ignored",
      { rpn(3, 6, 15), on(1, 60), on(2, 64), bend(1, halfUp) },
      { 1.0, 1.0 } },
    { "count 0 turns the zone off", { lowerZone(15), lowerZone(0), on(1, 60), bend(2, halfUp) }, { 1.0 } },
    { "a channel outside the zones plays as today and leaves member notes alone",
      { lowerZone(3), on(8, 60), on(2, 64), bend(9, halfUp) },
      { 1.0, 0.0 } },
    { "with two zones each master bends only its own zone",
      { lowerZone(7), rpn(15, 6, 7), on(1, 60), on(14, 64), bend(15, halfUp) },
      { 0.0, 1.0 } },
    { "an upper zone overlapping the lower one shrinks it",
      { lowerZone(15), rpn(15, 6, 10), rpn(1, 0, 12), on(4, 60), on(5, 64), bend(4, halfUp), bend(5, halfUp) },
      { 6.0, 24.0 } },
};

// Voice 0's bend before and after a configuration message or new settings.
struct ZoneChangeCase
{
    const char* name;
    std::vector<Step> steps;
    // Played by a second perform call, after the before value has been checked.
    Step change;
    double before, after; // semitones
};

// In the last case the same-zone message takes the per-note range from 12 back to 48, so the held
// note's halfUp goes from 6 to 24 semitones; in every other case the bend stays as it was.
const std::vector<ZoneChangeCase> zoneChangeCases{
    { "a released member note keeps its pitch when the zones move, whatever bends follow",
      { lowerZone(15), bend(1, halfUp), on(1, 60), off(1, 60) },
      together({ lowerZone(7), bend(1, -halfUp), bend(0, -halfUp) }),
      24.0,
      24.0 },
    { "a held member note released by new zones keeps its pitch",
      { lowerZone(15), bend(1, halfUp), on(1, 60) },
      rpn(15, 6, 15),
      24.0,
      24.0 },
    { "a released member note keeps its pitch when MPE is turned off",
      { lowerZone(15), bend(1, halfUp), on(1, 60), off(1, 60) },
      zones(MpeSettings{}),
      24.0,
      24.0 },
    { "a released member note keeps its pitch when the same zone resets its per-note range",
      { lowerZone(15), rpn(1, 0, 12), bend(1, halfUp), on(1, 60), off(1, 60) },
      lowerZone(15),
      6.0,
      6.0 },
    { "a released member note keeps its pitch when the same zone resets the master range",
      { lowerZone(15), rpn(0, 0, 12), bend(0, halfUp), on(1, 60), off(1, 60) },
      lowerZone(15),
      6.0,
      6.0 },
    { "a released note keeps the pitch it had through a second change",
      { lowerZone(15), rpn(1, 0, 12), bend(1, halfUp), on(1, 60), off(1, 60) },
      together({ lowerZone(15), bend(1, -halfUp), lowerZone(7) }),
      6.0,
      6.0 },
    { "a held member note follows the ranges the same zone resets",
      { lowerZone(15), rpn(1, 0, 12), bend(1, halfUp), on(1, 60) },
      lowerZone(15),
      6.0,
      24.0 },
};

// Each voice's noteCutoff is compared within 0.001 after the steps and one render.
struct CutoffCase
{
    const char* name;
    std::vector<Step> steps;
    std::vector<float> terms; // each voice's own cutoff term, beyond the shared one
};

// CC 74 at 127 on a member gives 2.54, 0.02 per step; with the master's CC 74 at 100 (2.0) in the
// shared term, a member's 127 adds only the remaining 0.54. CC 75 at 100 after CC 74 replaces it
// and gives -3. Cases without settle show that a member's values apply at the note-on itself,
// before any smoothing.
const std::vector<CutoffCase> cutoffCases{
    { "outside MPE nothing of a note's own", { on(1, 60), pressure(1, 127), cc(2, 74, 127), settle() }, { 0.0f } },
    { "key pressure deepens only its key's LFO",
      { on(0, 60), on(0, 64), keyPressure(60, 127), settle() },
      { fullPressure, 0.0f } },
    { "a voice's pressure is the larger of key and channel pressure",
      { on(0, 60), on(0, 64), pressure(0, 64), keyPressure(60, 127), keyPressure(64, 10), settle() },
      { fullPressure - 0.4096f, 0.0f } },
    { "a new note starts without key pressure", { keyPressure(60, 127), on(0, 60), settle() }, { 0.0f } },
    { "a member's pressure is its note's, at once at the note-on",
      { lowerZone(15), pressure(1, 127), on(1, 60), on(2, 64) },
      { fullPressure, 0.0f } },
    { "a member's pressure counts only above its master's",
      { lowerZone(15), pressure(0, 64), pressure(1, 127), on(1, 60), on(2, 64) },
      { fullPressure - 0.4096f, 0.0f } },
    { "a member's CC 74 opens only its note",
      { lowerZone(15), on(1, 60), on(2, 64), cc(1, 74, 127), settle() },
      { 2.54f, 0.0f } },
    { "member and master offsets add up",
      { lowerZone(15), cc(0, 75, 127), cc(1, 74, 127), on(1, 60), on(2, 64) },
      { 2.54f, 0.0f } },
    { "the sum stops where one of them alone would",
      { lowerZone(15), cc(0, 74, 100), cc(1, 74, 127), on(1, 60) },
      { 0.54f } },
    { "CC 75 on a member closes its note, the last of 74 and 75 counting",
      { lowerZone(15), cc(1, 74, 127), cc(1, 75, 100), on(1, 60) },
      { -3.0f } },
};

// Expected note and channel of voices 0 to 2; note 0 marks a voice without a note and leaves its
// channel unchecked, -1 marks a note held by the sustain pedal after its note-off, and channel 16
// is what a voice shows outside MPE.
struct NoteCase
{
    const char* name;
    bool mono;
    std::vector<Step> steps;
    std::array<int, 3> noteOfVoice;
    std::array<int, 3> channelOfVoice;
};

// In MPE mono the newest note takes voice 0 with channel 2 while voice 1 shows channel 1's note;
// releasing channel 2 brings voice 0 back to channel 1. Controller 64 at 127 on member channel 5
// holds the notes of channels 1 and 2, and 0 on channel 1 releases both.
const std::vector<NoteCase> noteCases{
    { "MPE: the same key on two channels is two voices",
      false,
      { lowerZone(15), on(1, 60), on(2, 60) },
      { 60, 60, 0 },
      { 1, 2, 16 } },
    { "MPE: a note-off ends only its own channel's note",
      false,
      { lowerZone(15), on(1, 60), on(2, 60), off(2, 60) },
      { 60, 0, 0 },
      { 1, 2, 16 } },
    { "MPE: a note-off on a channel without the note changes nothing",
      false,
      { lowerZone(15), on(1, 60), off(3, 60), off(0, 60) },
      { 60, 0, 0 },
      { 1, 16, 16 } },
    { "outside MPE the same key on two channels is one note",
      false,
      { on(1, 60), on(2, 60) },
      { 60, 0, 0 },
      { 16, 16, 16 } },
    { "outside MPE a note-off on any channel ends the note",
      false,
      { on(1, 60), off(2, 60) },
      { 0, 0, 0 },
      { 16, 16, 16 } },
    { "MPE: the pedal on a member channel holds every channel's notes",
      false,
      { lowerZone(15), on(1, 60), on(2, 64), cc(5, 64, 127), off(1, 60), off(2, 64) },
      { -1, -1, 0 },
      { 1, 2, 16 } },
    { "MPE: pedal up releases them",
      false,
      { lowerZone(15), on(1, 60), on(2, 64), cc(5, 64, 127), off(1, 60), off(2, 64), cc(1, 64, 0) },
      { 0, 0, 0 },
      { 1, 2, 16 } },
    { "MPE mono: the newest note sounds on its own channel",
      true,
      { lowerZone(15), on(1, 60), on(2, 60) },
      { 60, 60, 0 },
      { 2, 1, 16 } },
    { "MPE mono: releasing it returns to the earlier channel's note",
      true,
      { lowerZone(15), on(1, 60), on(2, 60), off(2, 60) },
      { 60, 0, 0 },
      { 1, 1, 16 } },
    { "new zones let go of every note",
      false,
      { lowerZone(15), on(1, 60), on(2, 64), rpn(15, 6, 15) },
      { 0, 0, 0 },
      { 16, 16, 16 } },
};
} // namespace

// Each case starts from a fresh poly engine, so no zone, range or bend carries over between cases.
TEST(NoteExpression, Bends)
{
    for (const auto& test : bendCases)
    {
        SCOPED_TRACE(test.name);
        auto engine = makeExpressionEngine();
        perform(*engine, test.steps);
        // The cases expect voices in note-on order, the first note on voice 0, and only the voices
        // a case lists are checked.
        for (std::size_t i = 0; i < test.semitones.size(); ++i)
            EXPECT_NEAR(bendSemitones(engine->voices[i]), test.semitones[i], 0.01) << "voice " << i;
    }
}

TEST(NoteExpression, ReleasingNotesKeepTheirPitchThroughAZoneChange)
{
    for (const auto& test : zoneChangeCases)
    {
        SCOPED_TRACE(test.name);
        auto engine = makeExpressionEngine();
        perform(*engine, test.steps);
        EXPECT_NEAR(bendSemitones(engine->voices[0]), test.before, 0.01);
        // The change runs in its own perform call, so a render comes between the before and after
        // readings.
        perform(*engine, { test.change });
        // Stops the case if the change cut voice 0 off, since a silent voice's bend would prove
        // nothing.
        ASSERT_TRUE(isActive(engine->voices[0])) << "still sounding";
        EXPECT_NEAR(bendSemitones(engine->voices[0]), test.after, 0.01);
    }
}

TEST(NoteExpression, CutoffTerms)
{
    for (const auto& test : cutoffCases)
    {
        SCOPED_TRACE(test.name);
        auto engine = makeExpressionEngine();
        perform(*engine, test.steps);
        for (std::size_t i = 0; i < test.terms.size(); ++i)
            EXPECT_NEAR(engine->voices[i].noteCutoff, test.terms[i], 0.001f) << "voice " << i;
    }
}

TEST(NoteExpression, NoteIdentity)
{
    for (const auto& test : noteCases)
    {
        SCOPED_TRACE(test.name);
        auto engine = makeExpressionEngine(test.mono);
        perform(*engine, test.steps);
        for (std::size_t i = 0; i < test.noteOfVoice.size(); ++i)
        {
            EXPECT_EQ(engine->voices[i].note, test.noteOfVoice[i]) << "voice " << i;
            // An idle voice's channel is no part of the expectation, so it is checked only where a
            // note is expected.
            if (test.noteOfVoice[i] != 0)
            {
                EXPECT_EQ(engine->voices[i].channel, test.channelOfVoice[i]) << "voice " << i;
            }
        }
    }
}

// Mono follows the newest held note's channel: its bend moves the one sounding voice.
TEST(NoteExpression, MonoFollowsTheNewestNotesChannel)
{
    auto engine = makeExpressionEngine(true);
    // Channel 1 is bent up by 24 and channel 2 down by 24 before the notes; the single voice shows
    // -24 while 67 on channel 2 is held, then +24 from channel 1 once 67 is released.
    perform(*engine, { lowerZone(15), bend(1, halfUp), bend(2, -halfUp), on(1, 60), on(2, 67) });
    EXPECT_NEAR(bendSemitones(engine->voices[0]), -24.0, 0.01);
    perform(*engine, { off(2, 67) });
    EXPECT_NEAR(bendSemitones(engine->voices[0]), 24.0, 0.01);
}

// A finger sliding during a note moves its cutoff term through a smoother of the shared
// cutoff's time constant, not in one step.
TEST(NoteExpression, NoteCutoffMovesSmoothly)
{
    auto engine = makeExpressionEngine();
    perform(*engine, { lowerZone(15), on(1, 60) });
    // CC 74 at 127 on member channel 1 sets a target of 2.54 for the note's own term.
    engine->controller(74, 127, 1);
    render(*engine, 32 * 10);
    // Ten ticks moving 0.005 of the remaining distance reach 1 - 0.995^10, about 0.0489 of 2.54,
    // which lies between the bounds of 0.04 and 0.06.
    const float afterTenTicks = engine->voices[0].noteCutoff;
    EXPECT_GT(afterTenTicks, 2.54f * 0.04f);
    EXPECT_LT(afterTenTicks, 2.54f * 0.06f) << "about 10 steps of 0.005 towards 2.54";
}

// The controller reset that every preset load does puts the channels' values to rest and
// keeps the zones and ranges.
TEST(NoteExpression, ResetKeepsTheSettings)
{
    auto engine = makeExpressionEngine();
    // RPN 0 of 24 on member channel 1 sets the lower zone's per-note range to 24 semitones, stored
    // as 2400; the bend and the CC 74 are the channel values the reset has to clear.
    perform(*engine, { lowerZone(15), rpn(1, 0, 24), bend(1, halfUp), cc(1, 74, 127) });
    // The output gain is passed as 1.0 directly here, not derived through outputLevelGain as
    // makeEngine does.
    engine->reset(1.0f);
    perform(*engine, { on(1, 60) });
    EXPECT_EQ(engine->expression.getSettings().lowerMembers, 15);
    EXPECT_EQ(engine->expression.getSettings().lowerNoteRange, 2400);
    EXPECT_EQ(engine->voices[0].channel, 1);
    // A factor of exactly 1 is no bend, so the halfUp sent on channel 1 before the reset is gone.
    EXPECT_EQ(engine->voices[0].pitchBendFactor, 1.0f);
    EXPECT_EQ(engine->voices[0].noteCutoff, 0.0f);
}

TEST(MpeSettings, ZonesAndPacking)
{
    MpeSettings settings;
    EXPECT_FALSE(settings.isOn());
    // configure takes a master channel and a member count: 5 members below master 0 are channels 1
    // to 5, and 9 below master 15 are channels 6 to 14, 16 channels in all.
    settings.configure(MpeSettings::lowerMaster, 5);
    settings.configure(MpeSettings::upperMaster, 9);
    EXPECT_EQ(settings.lowerMembers, 5) << "5 + 9 members and two masters fit in 16 channels";
    // Ten upper members take channels 5 to 14, leaving the lower zone channels 1 to 4, so channel
    // 4 is a member and channel 5 belongs to master 15.
    settings.configure(MpeSettings::upperMaster, 10);
    EXPECT_EQ(settings.lowerMembers, 4) << "the lower zone shrinks";
    EXPECT_TRUE(settings.isValid());
    EXPECT_FALSE(settings.isMember(0));
    EXPECT_TRUE(settings.isMember(4));
    EXPECT_FALSE(settings.isMember(15));
    EXPECT_EQ(settings.masterOf(5), MpeSettings::upperMaster);

    // The largest master range, 96 semitones, and a per-note range of 0 must come back unchanged
    // after pack and unpack.
    settings.masterRange = 9600;
    settings.upperNoteRange = 0;
    EXPECT_EQ(MpeSettings::unpack(settings.pack()), settings);

    MpeSettings overlapping;
    // Eight members in each zone plus two masters need 18 channels, more than 16, so these
    // settings are invalid.
    overlapping.lowerMembers = 8;
    overlapping.upperMembers = 8;
    EXPECT_FALSE(overlapping.isValid());
}
