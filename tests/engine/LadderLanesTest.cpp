#include "engine/LadderLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
using Mode = juce::dsp::LadderFilterMode;
constexpr int laneCount = LadderLanes::count;
constexpr int segment = LadderLanes::maxLength;
constexpr double rate = 48000.0;

// The lanes beside eight of the framework's filters, given the same calls; each
// reference filter processes its lane's samples as one block.
struct LanesAndReference
{
    LadderLanes lanes;
    std::vector<juce::dsp::LadderFilter<float>> reference = std::vector<juce::dsp::LadderFilter<float>>(laneCount);

    void setUp(Mode mode, bool resetFirst)
    {
        if (resetFirst)
            lanes.reset();
        lanes.setMode(mode);
        lanes.prepare(static_cast<float>(rate));
        for (auto& filter : reference)
        {
            if (resetFirst)
                filter.reset();
            filter.setMode(mode);
            filter.prepare({ rate, segment, 1 });
        }
    }

    void set(int lane, float cutoff, float resonance, float drive)
    {
        lanes.setCutoffFrequencyHz(lane, cutoff);
        lanes.setResonance(lane, resonance);
        lanes.setDrive(lane, drive);
        auto& filter = reference[static_cast<std::size_t>(lane)];
        filter.setCutoffFrequencyHz(cutoff);
        filter.setResonance(resonance);
        filter.setDrive(drive);
    }

    void reset(int lane)
    {
        lanes.reset(lane);
        reference[static_cast<std::size_t>(lane)].reset();
    }

    // Filters one segment of every lane both ways; false at the first sample that differs.
    ::testing::AssertionResult process(const std::vector<std::vector<float>>& input,
                                       const std::array<int, laneCount>& lengths)
    {
        std::vector<std::vector<float>> expected = input;
        float signals[segment][laneCount];
        for (std::size_t n = 0; n < segment; ++n)
            for (std::size_t k = 0; k < laneCount; ++k)
                signals[n][k] = input[k][n];
        lanes.process(signals, lengths);

        for (std::size_t k = 0; k < laneCount; ++k)
        {
            if (lengths[k] == 0)
                continue;
            float* channels[] = { expected[k].data() };
            juce::dsp::AudioBlock<float> block(channels, 1, static_cast<std::size_t>(lengths[k]));
            reference[k].process(juce::dsp::ProcessContextReplacing<float>(block));
            for (std::size_t n = 0; n < static_cast<std::size_t>(lengths[k]); ++n)
                if (signals[n][k] != expected[k][n])
                    return ::testing::AssertionFailure() << "lane " << k << " sample " << n << ": " << signals[n][k]
                                                         << " instead of " << expected[k][n];
        }
        return ::testing::AssertionSuccess();
    }
};

struct Case
{
    Mode mode;
    float resonance;
    float drive; // as the engine sets it for driveAmount 0, 50 and 100
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const Mode mode : { Mode::LPF24, Mode::HPF24, Mode::BPF24 })
        for (const float resonance : { 0.0f, 0.5f, 1.0f })
            for (const float drive : { 1.0f, 2.5f, 5.0f })
                all.push_back({ mode, resonance, drive });
    return all;
}

Mode nextMode(Mode mode)
{
    return mode == Mode::LPF24 ? Mode::HPF24 : mode == Mode::HPF24 ? Mode::BPF24 : Mode::LPF24;
}
} // namespace

// Every lane gives exactly what the framework's filter gives: cutoffs sweeping over the
// whole range at a different pace in each lane, lanes that sound, stop within a segment,
// pause, run alone and are cleared, and a change of mode halfway while the lanes play.
TEST(LadderLanes, EveryLaneMatchesTheFrameworksFilterSampleForSample)
{
    for (const Case& c : cases())
    {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << ", resonance " << c.resonance
                                        << ", drive " << c.drive);
        LanesAndReference filters;
        filters.setUp(c.mode, false);

        std::mt19937 random(5);
        std::uniform_real_distribution<float> noise(-1.5f, 1.5f);
        std::uniform_int_distribution<int> length(0, 3 * segment);
        constexpr int segments = 240;
        for (int t = 0; t < segments; ++t)
        {
            if (t == segments / 2)
                filters.setUp(nextMode(c.mode), true);

            std::array<int, laneCount> lengths{};
            std::vector<std::vector<float>> input(laneCount, std::vector<float>(segment));
            for (int k = 0; k < laneCount; ++k)
            {
                // Lanes 0 to 3 sound throughout, the others come and go.
                lengths[static_cast<std::size_t>(k)] = k < 4 ? segment : std::min(segment, length(random));
                for (auto& sample : input[static_cast<std::size_t>(k)])
                    sample = noise(random);

                const float sweep = std::sin(static_cast<float>(t) * 0.05f * static_cast<float>(k + 1));
                const float cutoff = 30.0f * std::pow(20000.0f / 30.0f, 0.5f + 0.5f * sweep);
                filters.set(k, cutoff, c.resonance, c.drive);
            }
            if (t % 10 == 9) // now and then a lane runs alone, or two do
                for (int k = 0; k < laneCount; ++k)
                    lengths[static_cast<std::size_t>(k)] = k == t % laneCount ? segment - t % 7 : 0;
            if (t % 10 == 4)
                for (int k = 0; k < laneCount; ++k)
                    lengths[static_cast<std::size_t>(k)] =
                        k == t % laneCount ? segment : (k == (t + 3) % laneCount ? segment - t % 3 : 0);
            ASSERT_TRUE(filters.process(input, lengths)) << "segment " << t;

            for (int k = 4; k < laneCount; ++k)
                if (lengths[static_cast<std::size_t>(k)] < segment)
                    filters.reset(k);
        }
    }
}

// A group runs only when one of its lanes has samples to step: the other lanes of the
// group, and a group with nothing to step, keep their state exactly.
TEST(LadderLanes, LanesWithNothingToStepKeepTheirState)
{
    LanesAndReference filters;
    filters.setUp(Mode::LPF24, false);
    std::vector<std::vector<float>> input(laneCount, std::vector<float>(segment, 0.7f));
    for (int k = 0; k < laneCount; ++k)
        filters.set(k, 200.0f * static_cast<float>(k + 1), 0.8f, 3.0f);

    for (const auto& lengths :
         { std::array<int, laneCount>{ 32, 32, 32, 32, 32, 32, 32, 32 },
           std::array<int, laneCount>{ 0, 0, 0, 0, 32, 5, 0, 1 }, std::array<int, laneCount>{ 3, 0, 32, 0, 0, 0, 0, 0 },
           std::array<int, laneCount>{ 0, 32, 0, 32, 0, 0, 0, 0 },
           std::array<int, laneCount>{ 17, 17, 0, 0, 17, 0, 0, 0 },
           std::array<int, laneCount>{ 32, 32, 32, 32, 32, 32, 32, 32 } })
    {
        for (int k = 0; k < laneCount; ++k)
            filters.set(k, 300.0f * static_cast<float>(k + 1), 0.8f, 3.0f); // the smoothers ramp
        ASSERT_TRUE(filters.process(input, lengths));
    }
}
