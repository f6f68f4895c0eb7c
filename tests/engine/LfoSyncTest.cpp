#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <complex>

namespace
{
using namespace EngineTest;

constexpr double twoPiDouble = 6.283185307179586;
} // namespace

// The synced LFO's effect on the cutoff passes the engine's smoother, so the brightness
// lags the LFO by the same amount after every beat: at 48 kHz with a sine synced to 1/4
// at 120 BPM, 81.8 ms, 0.164 of a cycle (59 degrees). Measured on the cutoff's
// fundamental over the last beats of ten seconds, once the smoother has settled.
TEST(LfoSync, TheCutoffLagsTheSyncedLfoByTheSameAmountEveryBeat)
{
    auto engine = makeEngine(patch({ { Param::filterLFO, 100.0f } }));
    engine->lfoSync.setCycle(1.0);
    constexpr int tickLength = 32;
    constexpr int ticksPerBeat = 24000 / tickLength; // 120 BPM at 48 kHz
    constexpr int beats = 20;

    std::vector<double> lfo, cutoff;
    std::vector<float> left(tickLength), right(tickLength);
    for (std::int64_t rendered = 0; rendered < std::int64_t{ beats } * 24000; rendered += tickLength)
    {
        // One control tick at the first sample of each render call.
        engine->lfoSync.follow({ true, 0.0, rendered, 24000.0 });
        engine->render(left.data(), right.data(), tickLength);
        lfo.push_back(SynthEngine::lfoValue(0, engine->lfoPhase));
        cutoff.push_back(engine->smoothedCutoff);
    }

    const std::size_t lastBeats = 4 * ticksPerBeat;
    const std::size_t from = lfo.size() - lastBeats;
    for (std::size_t k = from; k < lfo.size(); ++k)
        ASSERT_NEAR(cutoff[k], cutoff[k - ticksPerBeat], 1.0e-5) << "the same a beat earlier, tick " << k;

    std::complex<double> lfoBin, cutoffBin;
    for (std::size_t k = from; k < lfo.size(); ++k)
    {
        const auto turn = std::polar(1.0, -twoPiDouble * static_cast<double>(k) / ticksPerBeat);
        lfoBin += lfo[k] * turn;
        cutoffBin += cutoff[k] * turn;
    }
    double lag = std::arg(lfoBin / cutoffBin) / twoPiDouble;
    if (lag < 0.0)
        lag += 1.0;
    EXPECT_NEAR(lag, 0.1635, 0.001) << "of a cycle";
    EXPECT_NEAR(lag * 500.0, 81.8, 0.5) << "ms";
}
