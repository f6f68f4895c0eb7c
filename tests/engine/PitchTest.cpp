/*
 * Renders single notes, measures the pitch of the output and checks it against note, octave,
 * tuning and pitch bend to within half a cent. A second test checks osc2's detuning against the
 * bank by comparing their phase increments. Each case builds its own engine at the case's sample
 * rate.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace EngineTest;

namespace
{
// Expected frequencies follow from the setting, e.g. tuning +100 cents expects 440 * 2^(100/1200)
// = 466.1638 Hz.
struct PitchCase
{
    const char* name;
    float rate;
    int note;
    std::vector<Setting> settings;
    int bend;
    double expectedHz;
};

// oscMix 0 and no filter envelope: the output is the bank's saw alone.
const std::vector<PitchCase> pitchCases{
    { "A4 at 44.1 kHz", 44100.0f, 69, {}, 0, 440.0 },
    { "A4 at 48 kHz", 48000.0f, 69, {}, 0, 440.0 },
    { "octave +1", 48000.0f, 69, { { Param::octave, 1.0f } }, 0, 880.0 },
    { "octave -2", 48000.0f, 69, { { Param::octave, -2.0f } }, 0, 110.0 },
    { "tuning +100 cents", 48000.0f, 69, { { Param::tuning, 100.0f } }, 0, 466.1638 },
    { "tuning -50 cents", 48000.0f, 69, { { Param::tuning, -50.0f } }, 0, 427.4745 },
    { "pitch bend up two semitones", 48000.0f, 69, {}, 8191, 493.8833 },
    { "pitch bend down two semitones", 48000.0f, 69, {}, -8192, 391.9954 },
    { "note 127 folds an octave down at 44.1 kHz", 44100.0f, 127, {}, 0, 12543.854 / 2.0 },
    { "note 115 folds an octave down at 22.05 kHz", 22050.0f, 115, {}, 0, 6271.927 / 2.0 },
};
} // namespace

TEST(Pitch, RenderedFrequencyFollowsNoteTuningAndBend)
{
    for (const auto& c : pitchCases)
    {
        SCOPED_TRACE(c.name);
        auto settings = c.settings;
        // Appended after the case's own settings, so oscMix 0 and filterEnv 0 hold in every case.
        settings.insert(settings.end(), { { Param::oscMix, 0.0f }, { Param::filterEnv, 0.0f } });
        auto engine = makeEngine(patch(settings), c.rate);
        engine->pitchBend(c.bend);
        engine->noteOn(c.note, 100);

        // Two seconds of audio at the case's rate.
        const auto out = render(*engine, static_cast<int>(c.rate * 2.0f));

        const double measured = measureFrequency(out.left, c.rate, static_cast<std::size_t>(c.rate * 0.2f));
        EXPECT_NEAR(cents(measured, c.expectedHz), 0.0, 0.5) << measured << " Hz";
    }
}

// osc2 follows the bank by oscTune semitones and oscFine cents.
TEST(Pitch, Osc2IsDetunedByTuneAndFine)
{
    struct Case
    {
        float tune, fine;
    };
    for (const auto& c : { Case{ -12.0f, 0.0f }, Case{ 7.0f, 0.0f }, Case{ 0.0f, 50.0f }, Case{ -24.0f, -50.0f } })
    {
        SCOPED_TRACE(testing::Message() << "tune " << c.tune << " fine " << c.fine);
        auto engine = makeEngine(patch({ { Param::oscTune, c.tune }, { Param::oscFine, c.fine } }));
        engine->noteOn(69, 100);
        render(*engine, 64);

        const auto& voice = engine->voices[0];
        // Increments are phase per sample, so their ratio is the frequency ratio. For tune -24 and
        // fine -50, the expected interval is -2450 cents.
        const double ratio = voice.osc2.increment / voice.bank.oscillators[0]->increment;
        EXPECT_NEAR(1200.0 * std::log2(ratio), 100.0 * c.tune + c.fine, 0.5);
    }
}
