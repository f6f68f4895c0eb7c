/*
 * Keeps the newest output samples in a ring with one channel per output channel. write() appends
 * each block at the write position and publishes the new position with a release store;
 * copyNewest() reads back the samples ending there. prepare() swaps in a cleared ring under the
 * lock copyNewest holds.
 */
#include "plugin/OutputHistory.h"

void OutputHistory::prepare(int numChannels, int numSamples)
{
    auto ring = std::make_unique<juce::AudioBuffer<float>>(numChannels, numSamples);
    ring->clear();

    const juce::SpinLock::ScopedLockType lock(replaceLock);
    outputHistory = std::move(ring);
    outputHistorySize = numSamples;
    outputHistoryWritePos.store(0);
}

void OutputHistory::write(const juce::AudioBuffer<float>& block) noexcept
{
    if (outputHistory == nullptr || outputHistorySize <= 0)
        return;

    const int blockLength = block.getNumSamples();
    const int n = juce::jmin(blockLength, outputHistorySize);
    // A block longer than the ring keeps only its last n samples: with a 48000 ring and a 50000
    // block, the first 2000 are skipped.
    const int skipped = blockLength - n;
    const int writePos = outputHistoryWritePos.load(std::memory_order_relaxed);
    // At write position 47000 of 48000 with n 2000, 1000 go to the ring's end and 1000 to its
    // start.
    const int firstPart = juce::jmin(n, outputHistorySize - writePos);
    const int channels = juce::jmin(block.getNumChannels(), outputHistory->getNumChannels());

    for (int c = 0; c < channels; ++c)
    {
        outputHistory->copyFrom(c, writePos, block, c, skipped, firstPart);
        if (n > firstPart)
            outputHistory->copyFrom(c, 0, block, c, skipped + firstPart, n - firstPart);
    }

    outputHistoryWritePos.store((writePos + n) % outputHistorySize, std::memory_order_release);
}

int OutputHistory::copyNewest(int channel, float* dest, int maxSamples) const
{
    const juce::SpinLock::ScopedLockType lock(replaceLock);
    if (outputHistory == nullptr || channel < 0 || channel >= outputHistory->getNumChannels())
        return 0;

    const int n = juce::jmin(maxSamples, outputHistorySize);
    const int end = outputHistoryWritePos.load(std::memory_order_acquire);
    const int start = end - n;
    const float* samples = outputHistory->getReadPointer(channel);

    if (start >= 0)
    {
        std::copy(samples + start, samples + end, dest);
    }
    else
    {
        // With end 100 and n 300, the first 200 come from the ring's end, then 100 from its start.
        const int fromEnd = n - end;
        std::copy(samples + outputHistorySize - fromEnd, samples + outputHistorySize, dest);
        std::copy(samples, samples + end, dest + fromEnd);
    }
    return n;
}
