/*
 * Checks how the engine turns parameter values into derived settings, and how controllers,
 * all-notes-off, reset and unusable host rates change its state. Tables of named cases each pair
 * an input with a check lambda. Every case runs on a fresh engine under SCOPED_TRACE, so a failure
 * names its case and no state carries from one case to the next. Expected numbers are fixed
 * constants with tolerances, not calls into the engine's own formulas.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace EngineTest;

namespace
{
// One table row: a label shown by SCOPED_TRACE, the full parameter set handed to applyParameters,
// and the assertions run on the engine afterwards.
struct RefreshCase
{
    const char* name;
    Param::Values values;
    // Takes a const engine, so a check can only read derived fields and never drive the engine.
    std::function<void(const SynthEngine&)> check;
};

// Expected values computed by hand from the documented laws, at 48 kHz.
const std::vector<RefreshCase> refreshCases{
    { "velocity -91 switches velocity off", patch({ { Param::filterVelocity, -91.0f } }),
      [](const SynthEngine& e)
      {
          // -91 lies just past the switch-off point: here the amount is forced to exactly 0 rather
          // than scaled, unlike -90 in the next case.
          EXPECT_TRUE(e.velocityOff);
          EXPECT_EQ(e.velocityAmount, 0.0f);
      } },
    { "velocity -90 is active", patch({ { Param::filterVelocity, -90.0f } }),
      [](const SynthEngine& e)
      {
          EXPECT_FALSE(e.velocityOff);
          // At -90 the amount stays negative, so the sign of the setting carries through to the
          // derived amount.
          EXPECT_NEAR(e.velocityAmount, -0.045f, 1e-7f);
      } },
    { "glide rate below 2 is instant", patch({ { Param::glideRate, 1.9f } }),
      [](const SynthEngine& e) { EXPECT_EQ(e.glideCoef, 1.0f); } },
    { "glide rate 2 glides", patch({ { Param::glideRate, 2.0f } }),
      // 1 - exp(-32/48000 * exp(6 - 0.14))
      [](const SynthEngine& e) { EXPECT_NEAR(e.glideCoef, 0.20849f, 1e-4f); } },
    { "release below 1 is 0.75 per sample, filter release has no floor",
      patch({ { Param::envRelease, 0.5f }, { Param::filterRelease, 0.0f } }),
      [](const SynthEngine& e)
      {
          // Exactly 0.75 for an envRelease of 0.5, so values under 1 bypass the exponential law.
          // The filter release at 0 still follows it: e^5.5 = 244.69, times 32/48000 gives
          // 0.16313, and exp(-0.16313) = 0.84948.
          EXPECT_EQ(e.ampReleaseCoef, 0.75f);
          EXPECT_NEAR(e.filterReleaseCoef, 0.84948f, 1e-4f); // exp(-32/48000 * e^5.5)
      } },
    { "attack 0 at the sample rate", patch({ { Param::envAttack, 0.0f } }),
      [](const SynthEngine& e) { EXPECT_NEAR(e.ampAttackCoef, 0.994915f, 1e-6f); } }, // exp(-e^5.5 / 48000)
    { "vibrato +50 moves both groups", patch({ { Param::vibrato, 50.0f } }),
      [](const SynthEngine& e)
      {
          // The sign of vibrato picks the group and the magnitude sets the depth: +50 gives 0.0125
          // to both groups, while -50 in the next case gives the same 0.0125 to osc2 alone.
          EXPECT_NEAR(e.bankVibrato, 0.0125f, 1e-7f);
          EXPECT_NEAR(e.osc2Vibrato, 0.0125f, 1e-7f);
      } },
    { "vibrato -50 moves only osc2", patch({ { Param::vibrato, -50.0f } }),
      [](const SynthEngine& e)
      {
          EXPECT_EQ(e.bankVibrato, 0.0f);
          EXPECT_NEAR(e.osc2Vibrato, 0.0125f, 1e-7f);
      } },
    { "output level -24 dB", patch({ { Param::outputLevel, -24.0f } }),
      [](const SynthEngine& e) { EXPECT_NEAR(e.outputGain.getTargetValue(), 0.063096f, 1e-5f); } },
    { "note 0 lies at 8.1758 Hz, an octave up halves it", patch({ { Param::octave, 1.0f } }),
      [](const SynthEngine& e) { EXPECT_NEAR(e.basePeriod, 48000.0f / 8.175799f / 2.0f, 0.01f); } },
    { "osc tune -12 doubles osc2's period", Param::defaultValues(),
      [](const SynthEngine& e) { EXPECT_NEAR(e.osc2Ratio, 2.0f, 1e-5f); } },
    { "filter sustain 100 aims at 2.57, resonance 100 is e^3",
      patch({ { Param::filterSustain, 100.0f }, { Param::filterReso, 100.0f } }),
      [](const SynthEngine& e)
      {
          // Resonance 100 lands on e^3 = 20.0855.
          EXPECT_NEAR(e.filterSustainLevel, 2.57f, 1e-6f);
          EXPECT_NEAR(e.resonanceBase, 20.0855f, 1e-4f);
      } },
    { "note gain falls with osc2, noise and resonance",
      patch({ { Param::oscMix, 100.0f }, { Param::noise, 100.0f }, { Param::filterReso, 100.0f } }),
      // (1.5 - 0.5) * 0.0008 * ((3.2 - 1) - 25 * 0.03)
      [](const SynthEngine& e) { EXPECT_NEAR(e.noteGain, 0.00116f, 1e-7f); } },
    { "mono, legato glide, square LFO, band-pass",
      patch({ { Param::polyMode, 0.0f },
              { Param::glideMode, 1.0f },
              { Param::lfoWaveform, 2.0f },
              { Param::filterType, 2.0f } }),
      [](const SynthEngine& e)
      {
          // Discrete choices arrive as floats and are checked as integers: polyMode 0 gives a
          // single voice, and the other three values pass through unchanged.
          EXPECT_EQ(e.voiceCount, 1);
          EXPECT_EQ(e.glideMode, 1);
          EXPECT_EQ(e.lfoShape, 2);
          EXPECT_EQ(e.filterType, 2);
      } },
};
} // namespace

// Each case gets its own engine at 48 kHz. Worked values from the table: output level -24 dB
// expects 10^(-24/20) = 0.063096 as the gain target. Octave +1 halves the note-0 period of 48000 /
// 8.175799 = 5870.98 samples to 2935.49. The default patch's period ratio of 2 is 2^(12/12), one
// octave. The note gain case multiplies out to 1 * 0.0008 * 1.45 = 0.00116.
TEST(ParameterRefresh, DerivesTheEngineSettings)
{
    for (const auto& refreshCase : refreshCases)
    {
        SCOPED_TRACE(refreshCase.name);
        SynthEngine engine;
        engine.applyParameters(refreshCase.values, 48000.0f);
        refreshCase.check(engine);
    }
}

// Each case sends controller input to a fresh engine from makeEngine and reads back the fields it
// sets.
TEST(Controllers, SetTheirState)
{
    struct ControllerCase
    {
        const char* name;
        std::function<void(SynthEngine&)> send;
        std::function<void(const SynthEngine&)> check;
    };
    // Pitch bend is checked as a factor that falls below 1 for an upward bend: +8191 gives
    // 2^(-2/12) = 0.89090 and -8192 gives 2^(2/12) = 1.12246.
    const std::vector<ControllerCase> cases{
        { "CC 71 at 127 scales resonance by 154/27", [](SynthEngine& e) { e.controller(71, 127); },
          [](const SynthEngine& e) { EXPECT_NEAR(e.resonanceCCFactor, 154.0f / 27.0f, 1e-5f); } },
        { "CC 71 at 0 restores 1",
          [](SynthEngine& e)
          {
              e.controller(71, 127);
              e.controller(71, 0);
          },
          [](const SynthEngine& e) { EXPECT_EQ(e.resonanceCCFactor, 1.0f); } },
        { "mod wheel", [](SynthEngine& e) { e.controller(1, 127); },
          [](const SynthEngine& e) { EXPECT_NEAR(e.modWheelVibrato, 0.080645f, 1e-6f); } },
        { "CC 74 then 75: the last one wins",
          [](SynthEngine& e)
          {
              // Both controllers write cutoffCCOffset, so only the value from CC 75 at 127, -3.81,
              // survives.
              e.controller(74, 127);
              e.controller(75, 127);
          },
          [](const SynthEngine& e) { EXPECT_NEAR(e.cutoffCCOffset, -3.81f, 1e-5f); } },
        { "channel pressure", [](SynthEngine& e) { e.channelPressure(127); },
          [](const SynthEngine& e) { EXPECT_NEAR(e.pressureLfoAmount, 1.6129f, 1e-4f); } },
        { "pitch bend +8191 is two semitones up", [](SynthEngine& e) { e.pitchBend(8191); },
          [](const SynthEngine& e) { EXPECT_NEAR(e.pitchBendFactor, 0.89091f, 1e-5f); } },
        { "pitch bend -8192 is two semitones down", [](SynthEngine& e) { e.pitchBend(-8192); },
          [](const SynthEngine& e) { EXPECT_NEAR(e.pitchBendFactor, 1.12246f, 1e-5f); } },
        { "bytes beyond MIDI's range are limited to it",
          [](SynthEngine& e)
          {
              // Out-of-range input is limited, not wrapped: 200, 255 and 32767 must give the same
              // results as 127, 127 and 8191 in the cases above.
              e.controller(71, 200);
              e.channelPressure(255);
              e.pitchBend(32767);
          },
          [](const SynthEngine& e)
          {
              EXPECT_NEAR(e.resonanceCCFactor, 154.0f / 27.0f, 1e-5f);
              EXPECT_NEAR(e.pressureLfoAmount, 1.6129f, 1e-4f);
              EXPECT_NEAR(e.pitchBendFactor, 0.89091f, 1e-5f);
          } },
    };

    for (const auto& controllerCase : cases)
    {
        SCOPED_TRACE(controllerCase.name);
        auto engine = makeEngine();
        controllerCase.send(*engine);
        controllerCase.check(*engine);
    }
}

TEST(Controllers, AllNotesOffSilencesPedalHeldVoicesAndLiftsThePedal)
{
    auto engine = makeEngine();
    engine->noteOn(60, 100);
    engine->noteOn(64, 100);
    // The sustain pedal goes down before the release, so note 60 is still held by the pedal after
    // its noteOff.
    engine->controller(64, 127);
    render(*engine, 4800);
    engine->noteOff(60);
    // After noteOff with the pedal down, voice 0 reports note -1. This assertion makes sure that
    // pedal-held state exists before CC 123 is tested on it.
    ASSERT_EQ(engine->voices[0].note, -1);

    // After CC 123, every voice has note 0 and a zero amp envelope level, whether it was held by
    // the pedal or still keyed, and the pedal flag is cleared.
    engine->controller(123, 0);

    EXPECT_FALSE(engine->sustainPedal);
    for (const auto& voice : engine->voices)
    {
        EXPECT_EQ(voice.note, 0);
        EXPECT_EQ(voice.ampEnvelope.level, 0.0f);
    }
    const auto out = render(*engine, 512);
    // The channel sum must be exactly 0 at every sample, so nothing is left ringing.
    for (std::size_t i = 0; i < out.left.size(); ++i)
        ASSERT_EQ(out.left[i] + out.right[i], 0.0f) << "sample " << i;
}

TEST(Reset, RestoresControllerStateAndSnapsTheGain)
{
    auto engine = makeEngine();
    engine->pitchBend(8191);
    engine->controller(1, 127);
    engine->controller(64, 127);
    engine->applyParameters(patch({ { Param::outputLevel, -24.0f } }), 48000.0f);

    // After reset(0.5f), the gain sits at 0.5 at once with no smoothing, even though -24 dB was
    // just set as the target. Bend, mod wheel and pedal return to their neutral values.
    engine->reset(0.5f);

    EXPECT_EQ(engine->pitchBendFactor, 1.0f);
    EXPECT_EQ(engine->modWheelVibrato, 0.0f);
    EXPECT_FALSE(engine->sustainPedal);
    EXPECT_FALSE(engine->outputGain.isSmoothing());
    EXPECT_EQ(engine->outputGain.getCurrentValue(), 0.5f);
}

// A host may process a block before prepareToPlay, when it reports a sample rate of 0,
// and parameters may push the note period to 0: a note must still start and sound.
TEST(Robustness, UnusableRatesAndPeriodsStillPlay)
{
    struct Case
    {
        const char* name;
        float hostRate;
        Param::Values values;
    };
    const std::vector<Case> cases{
        { "host rate 0", 0.0f, Param::defaultValues() },
        { "host rate NaN", std::nanf(""), Param::defaultValues() },
        { "period underflows to 0", 48000.0f, patch({ { Param::octave, 10000.0f } }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto engine = makeEngine();
        // The unusable host rate goes straight into applyParameters.
        engine->applyParameters(c.values, c.hostRate);
        engine->noteOn(127, 100);
        engine->noteOn(60, 100);

        // 4800 samples, a tenth of a second at 48 kHz.
        const auto out = render(*engine, 4800);

        EXPECT_TRUE(std::isfinite(engine->smoothedCutoff));
        float peak = 0.0f;
        for (const float sample : out.left)
        {
            ASSERT_TRUE(std::isfinite(sample));
            peak = std::max(peak, std::abs(sample));
        }
        // Finite output is not enough: the voices must also sound, with a peak above 0.01.
        EXPECT_GT(peak, 0.01f);
        // Each voice keeps a target period of either 0 or at least six samples, the shortest
        // period the oscillator lanes are tested at.
        for (const auto& voice : engine->voices)
            EXPECT_TRUE(voice.targetPeriod == 0.0f || voice.targetPeriod >= 6.0f);
    }
}
