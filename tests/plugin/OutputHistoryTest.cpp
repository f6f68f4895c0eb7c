/*
 * Exercises OutputHistory, a per-channel ring that prepare sizes, write fills block by block and
 * copyNewest reads back oldest-first. Test blocks are ramps offset by 1000 per channel, so every
 * sample shows its channel and its position in the sequence. A wrong wrap or a misplaced block
 * therefore shows up as a break in the values. The cases cover the wrap, a write position of zero,
 * an oversized block, reads before prepare, and the handling of silent blocks.
 */
#include "state/OutputHistory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace
{
// A block whose samples count up from first, on every channel.
juce::AudioBuffer<float> rampBlock(int channels, int length, float first)
{
    juce::AudioBuffer<float> block(channels, length);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            block.setSample(c, i, first + static_cast<float>(i) + 1000.0f * static_cast<float>(c));
    return block;
}

std::vector<float> newest(const OutputHistory& history, int channel, int count)
{
    // Pre-filled with -1 so that unwritten slots would show. The vector is then cut to the count
    // copyNewest returns, so a short history yields a shorter vector instead of padding.
    std::vector<float> samples(static_cast<size_t>(count), -1.0f);
    samples.resize(static_cast<size_t>(history.copyNewest(channel, samples.data(), count)));
    return samples;
}

std::vector<float> rampValues(float first, int count)
{
    std::vector<float> values(static_cast<size_t>(count));
    std::iota(values.begin(), values.end(), first);
    return values;
}
} // namespace

TEST(OutputHistory, CopiesTheNewestSamplesOldestFirstAcrossTheWrap)
{
    OutputHistory history;
    history.prepare(2, 1000);
    history.write(rampBlock(2, 900, 0.0f));
    // 900 + 200 = 1100 samples in a 1000-sample ring wrap to position 100. The newest 256 are
    // values 844 to 1099, and channel 1 ends at 1099 + 1000 = 2099, so its last four start at
    // 2096.
    history.write(rampBlock(2, 200, 900.0f)); // wraps: write position 100

    EXPECT_EQ(history.getWritePosition(), 100);
    EXPECT_EQ(newest(history, 0, 256), rampValues(844.0f, 256));
    EXPECT_EQ(newest(history, 1, 4), rampValues(2096.0f, 4));
}

TEST(OutputHistory, WritePositionZeroCopiesFromTheEndOfTheRing)
{
    OutputHistory history;
    history.prepare(1, 512);
    // Filling the ring exactly returns the position to 0, so the newest samples end in the last
    // slot: values 256 to 511.
    history.write(rampBlock(1, 512, 0.0f));
    EXPECT_EQ(history.getWritePosition(), 0);
    EXPECT_EQ(newest(history, 0, 256), rampValues(256.0f, 256));
}

TEST(OutputHistory, BlockLongerThanTheRingKeepsItsNewestSamples)
{
    OutputHistory history;
    history.prepare(1, 100);
    // Only the last 100 of the 250 samples fit, values 150 to 249.
    history.write(rampBlock(1, 250, 0.0f));
    EXPECT_EQ(history.getWritePosition(), 0);
    EXPECT_EQ(newest(history, 0, 100), rampValues(150.0f, 100));
}

TEST(OutputHistory, ShortHistoryCopiesWhatItHasAndNothingBeforePrepare)
{
    OutputHistory history;
    float sample = 0.0f;
    // Before prepare the ring has no storage, so nothing is copied.
    EXPECT_EQ(history.copyNewest(0, &sample, 1), 0);
    history.write(rampBlock(1, 10, 0.0f)); // ignored before prepare

    history.prepare(1, 100);
    history.write(rampBlock(1, 100, 0.0f));
    // A request for 256 from a ring of 100 returns only the 100 it holds.
    EXPECT_EQ(newest(history, 0, 256), rampValues(0.0f, 100));
    EXPECT_TRUE(newest(history, 3, 256).empty()) << "a channel the ring does not have";
}

// Silence is not written again over a ring that holds nothing else; over older sound it
// is, and sound after it lands where it belongs. A -0 is a sample like any other.
TEST(OutputHistory, SilenceReplacesOlderSoundAndLeavesTheRingExact)
{
    OutputHistory history;
    history.prepare(2, 100);
    juce::AudioBuffer<float> silence(2, 30);
    silence.clear();
    history.write(silence);
    history.write(rampBlock(2, 50, 1.0f));
    for (int block = 0; block < 5; ++block)
        history.write(silence, block % 2 == 0); // told it is silent, or looking
    // 30 + 50 + 5 × 30 = 230 samples in a ring of 100 give position 30. The 150 silent samples
    // written since the ramp have replaced all of it with zeros.
    EXPECT_EQ(history.getWritePosition(), 30);
    EXPECT_EQ(newest(history, 0, 100), std::vector<float>(100, 0.0f));
    EXPECT_EQ(newest(history, 1, 100), std::vector<float>(100, 0.0f));

    history.write(rampBlock(2, 10, 7.0f));
    history.write(silence);
    // Ten ramp samples and then 30 of silence: the newest 40 of channel 1 are 1007 to 1016
    // followed by 30 zeros.
    EXPECT_EQ(newest(history, 1, 40),
              []
              {
                  auto expected = rampValues(1007.0f, 10);
                  expected.resize(40, 0.0f);
                  return expected;
              }());

    juce::AudioBuffer<float> negativeZeros(2, 100);
    negativeZeros.clear();
    // Four silent blocks of 30 leave the ring all zeros. The block written next differs from
    // silence only by a -0 in its last sample, which must still arrive as the newest sample.
    for (int block = 0; block < 4; ++block)
        history.write(silence);
    negativeZeros.setSample(0, 99, -0.0f);
    history.write(negativeZeros);
    EXPECT_TRUE(std::signbit(newest(history, 0, 1).front()));
}
