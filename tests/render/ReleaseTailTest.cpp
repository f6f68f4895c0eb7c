/*
 * Checks that ReleaseTail, fed a synthetic signal block by block, passes on exactly the frames up
 * to the last one at or above the threshold plus the hold, and that this holds for several block
 * sizes.
 */
#include "tools/ReleaseTail.h"

#include <gtest/gtest.h>

namespace
{
constexpr int lastEventFrame = 200;
constexpr int holdFrames = 100;
constexpr float threshold = 1.0e-4f;

// Silent before the last event (kept all the same), loud to frame 1000, quiet (not
// silent) for less than the hold, a loud blip to 1090, then silence.
float signalAt(int frame)
{
    if (frame < 50)
        return 0.0f;
    if (frame < 1000)
        return 0.5f;
    // These 80 frames at 1.0e-5 are under the threshold but last less than the 100-frame hold, so
    // they must come through rather than end the tail.
    if (frame < 1080)
        return 1.0e-5f;
    if (frame < 1090)
        return -0.25f;
    return 0.0f;
}

std::vector<float> runThrough(int blockSize)
{
    std::vector<float> out;
    ReleaseTail tail(1, blockSize, lastEventFrame, holdFrames, threshold,
                     [&out](const juce::AudioBuffer<float>& audio, int numFrames)
                     {
                         for (int i = 0; i < numFrames; ++i)
                             out.push_back(audio.getSample(0, i));
                     });

    juce::AudioBuffer<float> block(1, blockSize);
    for (int start = 0; !tail.hasDiedAway(); start += blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
            block.setSample(0, i, signalAt(start + i));
        tail.push(block, blockSize);
    }
    tail.finish();
    return out;
}
} // namespace

TEST(ReleaseTail, KeepsEverythingUpToTheLastLoudFramePlusTheHoldWhateverTheBlockSize)
{
    for (int blockSize : { 1, 7, 64, 512 })
    {
        const auto out = runThrough(blockSize);
        // The last loud frame is 1089, so 1090 frames plus 100 of hold gives 1190 for every block
        // size, even 512, whose last block runs past that point.
        ASSERT_EQ(out.size(), 1090u + holdFrames) << "block size " << blockSize;
        for (int frame = 0; frame < static_cast<int>(out.size()); ++frame)
            ASSERT_EQ(out[static_cast<size_t>(frame)], signalAt(frame)) << "frame " << frame;
    }
}
