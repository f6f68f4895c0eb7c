#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace EngineTest;

TEST(Envelope, StepsThroughAttackDecayAndRelease)
{
    Envelope env;
    startEnvelope(env, 0.5f, 0.5f, 0.25f, 0.25f);

    // Towards 2 by half the distance per step; the decay takes over once the level passes 1.
    const float expected[] = { 1.0f, 1.5f, 0.875f, 0.5625f };
    for (const float level : expected)
    {
        envelopeStep(env);
        EXPECT_FLOAT_EQ(env.level, level);
    }
    EXPECT_EQ(env.target, 0.25f);

    releaseEnvelope(env);
    envelopeStep(env);
    EXPECT_FLOAT_EQ(env.level, 0.140625f);
}

// Attack at 0 runs at e^5.5 per second: from 0 the level passes 1 after ln 2 / e^5.5 s,
// 136 samples at 48 kHz; the filter envelope steps per 32-sample tick and passes 1 at
// its fifth tick (sample 128).
TEST(Envelope, AttackTimesFollowTheRateLaw)
{
    auto engine = makeEngine(patch({ { Param::envAttack, 0.0f }, { Param::filterAttack, 0.0f } }));
    engine->noteOn(60, 100);
    const auto& voice = engine->voices[0];

    int ampSamples = 0, filterSamples = 0;
    for (int i = 1; i <= 400 && (ampSamples == 0 || filterSamples == 0); ++i)
    {
        render(*engine, 1);
        if (ampSamples == 0 && voice.ampEnvelope.level > 1.0f)
            ampSamples = i;
        if (filterSamples == 0 && voice.filterEnvelope.level > 1.0f)
            filterSamples = i;
    }
    EXPECT_NEAR(ampSamples, 136, 1);
    EXPECT_EQ(filterSamples, 129);
}

TEST(Envelope, SustainLevels)
{
    auto engine = makeEngine(patch({ { Param::envSustain, 100.0f }, { Param::filterSustain, 100.0f } }));
    engine->noteOn(60, 100);
    const auto& voice = engine->voices[0];

    float ampPeak = 0.0f;
    for (int i = 0; i < 480; ++i)
    {
        render(*engine, 1);
        ampPeak = std::max(ampPeak, voice.ampEnvelope.level);
    }
    EXPECT_GT(ampPeak, 1.0f); // just past 1, then pulled back to 1
    EXPECT_LT(ampPeak, 1.02f);

    render(*engine, 48000 * 4);
    EXPECT_NEAR(voice.ampEnvelope.level, 1.0f, 1e-3f);     // single precision stalls the last 0.0005
    EXPECT_NEAR(voice.filterEnvelope.level, 2.57f, 1e-3f); // keeps rising after the attack
}

TEST(Envelope, ShortestReleaseSilencesAndCleansUpTheVoice)
{
    auto engine = makeEngine(patch({ { Param::envRelease, 0.0f } }));
    engine->noteOn(60, 100);
    render(*engine, 4800);
    engine->noteOff(60);

    render(*engine, 64); // 0.75 per sample: below 0.0001 after 33 samples

    const auto& voice = engine->voices[0];
    EXPECT_EQ(voice.ampEnvelope.level, 0.0f);
    EXPECT_FALSE(isActive(voice));
    const auto out = render(*engine, 256);
    for (const float sample : out.left)
        ASSERT_EQ(sample, 0.0f);
}

TEST(Lfo, ShapesAtKnownPhases)
{
    const float pi = 3.14159274f;
    struct Case
    {
        int shape;
        float phase, value;
    };
    const Case cases[] = {
        { 0, pi / 2.0f, 1.0f }, { 0, 1.5f * pi, -1.0f }, { 1, 0.0f, -1.0f },      { 1, pi, 0.0f },
        { 1, 6.2f, 0.973521f }, { 2, 0.0f, 1.0f },       { 2, pi - 1e-3f, 1.0f }, { 2, pi, -1.0f },
        { 2, 6.28f, -1.0f },    { 3, 0.0f, 1.0f },       { 3, pi / 2.0f, 0.0f },  { 3, pi, -1.0f },
        { 3, 1.5f * pi, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(SynthEngine::lfoValue(c.shape, c.phase), c.value, 1e-5f)
            << "shape " << c.shape << " phase " << c.phase;
}

// With vibrato at +50 the bank's ratio is 1 + 0.0125 * lfo at every tick.
TEST(Lfo, DrivesTheVibratoOnceEveryTick)
{
    auto square = makeEngine(patch({ { Param::vibrato, 50.0f }, { Param::lfoWaveform, 2.0f } }));
    auto saw = makeEngine(patch({ { Param::vibrato, 50.0f }, { Param::lfoWaveform, 1.0f } }));
    square->noteOn(60, 100);
    saw->noteOn(60, 100);

    int up = 0, down = 0;
    std::vector<float> sawRatios;
    for (int tick = 0; tick < 9000; ++tick) // 6 s: about 32 cycles of the default 5.3 Hz
    {
        render(*square, 32);
        render(*saw, 32);
        const float ratio = square->voices[0].bank.ratio;
        ASSERT_TRUE(ratio == 1.0125f || ratio == 0.9875f) << ratio;
        (ratio > 1.0f ? up : down)++;
        sawRatios.push_back(saw->voices[0].bank.ratio);
    }
    EXPECT_NEAR(static_cast<double>(up) / (up + down), 0.5, 0.01);

    // The saw rises by a constant step and falls back once a cycle.
    const float step = 0.0125f * 2.0f * saw->lfoIncrement / 6.2831855f;
    int wraps = 0;
    for (std::size_t i = 1; i < sawRatios.size(); ++i)
    {
        const float difference = sawRatios[i] - sawRatios[i - 1];
        if (difference < 0.0f)
            ++wraps;
        else
            ASSERT_NEAR(difference, step, 1e-6f);
    }
    EXPECT_NEAR(wraps, 32, 1);
}

// Whatever the envelope, key, velocity, controllers and bend, the filter gets a cutoff
// within 30..20000 Hz and a resonance within 0..1, and both limits are reached.
TEST(FilterSettings, CutoffAndResonanceStayWithinTheirLimits)
{
    struct Case
    {
        const char* name;
        Param::Values values;
        int note, velocity, controllerNumber, bend;
        float reachedCutoff;
    };
    const std::vector<Case> cases{
        { "everything up",
          patch({ { Param::filterFreq, 100.0f },
                  { Param::filterEnv, 100.0f },
                  { Param::filterSustain, 100.0f },
                  { Param::filterVelocity, 100.0f },
                  { Param::filterLFO, 100.0f },
                  { Param::filterReso, 100.0f },
                  { Param::lfoRate, 1.0f } }),
          127, 127, 74, 8191, 20000.0f },
        { "everything down",
          patch({ { Param::filterFreq, 0.0f },
                  { Param::filterEnv, -100.0f },
                  { Param::filterSustain, 100.0f },
                  { Param::filterVelocity, 100.0f },
                  { Param::filterReso, 0.0f } }),
          1, 1, 75, -8192, 30.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto engine = makeEngine(c.values);
        engine->controller(c.controllerNumber, 127);
        engine->controller(71, 127);
        engine->channelPressure(127);
        engine->pitchBend(c.bend);
        engine->noteOn(c.note, c.velocity);

        bool reached = false, resonanceReached = false;
        for (int tick = 0; tick < 3000; ++tick)
        {
            render(*engine, 32);
            const auto& voice = engine->voices[0];
            const float cutoff = engine->filterCutoff(voice);
            const float resonance = SynthEngine::filterResonance(voice);
            ASSERT_GE(cutoff, 30.0f);
            ASSERT_LE(cutoff, 20000.0f);
            ASSERT_GE(resonance, 0.0f);
            ASSERT_LE(resonance, 1.0f);
            reached = reached || cutoff == c.reachedCutoff;
            resonanceReached = resonanceReached || resonance == 1.0f;
        }
        EXPECT_TRUE(reached);
        EXPECT_EQ(resonanceReached, c.values[Param::filterReso] == 100.0f);
    }
}
