#include "EngineTestSupport.h"

#include "engine/OscillatorLanes.h"

#include <gtest/gtest.h>

// The lanes give every oscillator exactly the samples it gives when run on its own:
// sawValue at phase / 2 pi, then one phase step, wrapping at 2 pi. Periods down to six
// samples, where the correction regions cover a third of the cycle, and the bank's
// negative starting phases are included.
TEST(OscillatorLanes, MatchOscillatorsRunOneByOne)
{
    OscillatorBank bank;
    Oscillator osc2;
    const float periods[] = { 6.0f, 6.5f, 17.3f, 100.0f, 441.0f, 2000.0f, 7.9f, 12.0f };
    for (int k = 0; k < OscillatorLanes::count; ++k)
    {
        Oscillator& oscillator = k < OscillatorBank::size ? *bank.oscillators[k] : osc2;
        oscillator.amplitude = 0.3f + 0.1f * static_cast<float>(k);
        tuneOscillator(oscillator, periods[k]);
    }

    std::vector<Oscillator> reference;
    for (auto* oscillator : bank.oscillators)
        reference.push_back(*oscillator);
    reference.push_back(osc2);

    OscillatorLanes lanes = gatherLanes(bank, osc2);
    int wraps = 0;
    for (int sample = 0; sample < 5000; ++sample)
    {
        float values[OscillatorLanes::count];
        sawSample(lanes, values);
        for (std::size_t k = 0; k < reference.size(); ++k)
        {
            Oscillator& one = reference[k];
            const float expected = sawValue(one.phase / twoPi, one.incrementCycles, one.amplitude);
            one.phase += one.increment;
            if (one.phase >= twoPi)
            {
                one.phase -= twoPi;
                wraps += k == 0 ? 1 : 0;
            }
            ASSERT_EQ(values[k], expected) << "lane " << k << " sample " << sample;
        }
    }
    EXPECT_EQ(wraps, 5000 / 6); // once per cycle, also at a period of six samples

    storePhases(lanes, bank, osc2);
    EXPECT_EQ(bank.oscillators[3]->phase, reference[3].phase);
    EXPECT_EQ(osc2.phase, reference.back().phase);
}

namespace
{
double expectedOsc2Phase(double startPeriod, double bankPhase)
{
    const double twoPiDouble = 2.0 * 3.14159265358979;
    const double phase = std::fmod(bankPhase - startPeriod * 3.14159265358979 / 6.0, twoPiDouble);
    return phase < 0.0 ? phase + twoPiDouble : phase;
}
} // namespace

// On the pulse-width side of the vibrato every note starts osc2 at P * pi / 6 (P the start
// period) behind the bank's mean phase, or behind pi while the bank stands still, within
// one cycle; on the vibrato side osc2 runs on.
TEST(OscillatorLanes, PulseWidthNotesStartOsc2AtADefinedPhase)
{
    auto engine = EngineTest::makeEngine(EngineTest::patch({ { Param::vibrato, -50.0f } }));
    const Voice& voice = engine->voices[0];

    engine->noteOn(57, 100); // after a reset the bank stands still
    EXPECT_NEAR(voice.osc2.phase, expectedOsc2Phase(voice.period, 3.14159265358979), 1e-3);

    const auto pulseWidth = [&voice]
    { return std::remainder(static_cast<double>(meanPhase(voice.bank)) - voice.osc2.phase, 2.0 * 3.14159265358979); };
    std::vector<double> widths;
    for (const int samples : { 1000, 777 })
    {
        EngineTest::render(*engine, samples);
        const double bankPhase = meanPhase(voice.bank);
        engine->noteOn(57, 100); // the same key again: same voice, the bank running
        EXPECT_NEAR(voice.osc2.phase, expectedOsc2Phase(voice.period, bankPhase), 1e-3);
        EXPECT_GE(voice.osc2.phase, 0.0f);
        EXPECT_LT(voice.osc2.phase, twoPi);
        widths.push_back(pulseWidth());
    }
    EXPECT_NEAR(widths[0], widths[1], 1e-3) << "every note starts from the same pulse width";

    auto vibrato = EngineTest::makeEngine(EngineTest::patch({ { Param::vibrato, 50.0f } }));
    vibrato->noteOn(57, 100);
    EngineTest::render(*vibrato, 1000);
    const float running = vibrato->voices[0].osc2.phase;
    vibrato->noteOn(57, 100);
    EXPECT_EQ(vibrato->voices[0].osc2.phase, running);
}
