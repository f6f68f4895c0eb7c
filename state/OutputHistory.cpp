#include "state/OutputHistory.h"

#include <cstdint>
#include <cstring>

namespace
{
// The editor may read a ring sample while the audio thread overwrites it a lap later, so
// both sides access the samples as relaxed atomics: plain moves on common CPUs, and no
// data race. (C++17 has no std::atomic_ref; these are the builtins it is made of.)
void storeRelaxed(float* destination, const float* source, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        float sample = source[i];
        __atomic_store(destination + i, &sample, __ATOMIC_RELAXED);
    }
}

void loadRelaxed(float* destination, const float* source, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        __atomic_load(source + i, destination + i, __ATOMIC_RELAXED);
}

// Every sample +0, bit for bit.
bool isSilent(const float* samples, int count) noexcept
{
    std::uint32_t bits = 0;
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t sampleBits;
        std::memcpy(&sampleBits, samples + i, sizeof sampleBits);
        bits |= sampleBits;
    }
    return bits == 0;
}
} // namespace

void OutputHistory::prepare(int numChannels, int numSamples)
{
    auto ring = std::make_unique<juce::AudioBuffer<float>>(numChannels, numSamples);
    ring->clear();

    const juce::SpinLock::ScopedLockType lock(replaceLock);
    outputHistory = std::move(ring);
    outputHistorySize = numSamples;
    outputHistoryWritePos.store(0);
    silentRun = numSamples;
}

void OutputHistory::write(const juce::AudioBuffer<float>& block, bool knownSilent) noexcept
{
    if (outputHistory == nullptr || outputHistorySize <= 0)
        return;

    const int blockLength = block.getNumSamples();
    const int n = juce::jmin(blockLength, outputHistorySize);
    const int skipped = blockLength - n;
    const int writePos = outputHistoryWritePos.load(std::memory_order_relaxed);
    const int firstPart = juce::jmin(n, outputHistorySize - writePos);
    const int channels = juce::jmin(block.getNumChannels(), outputHistory->getNumChannels());

    bool silent = true;
    for (int c = 0; c < channels && silent && !knownSilent; ++c)
        silent = isSilent(block.getReadPointer(c, skipped), n);

    // Silence written over a ring that holds nothing else changes no sample.
    if (!silent || silentRun < outputHistorySize)
    {
        for (int c = 0; c < channels; ++c)
        {
            const float* source = block.getReadPointer(c, skipped);
            float* ring = outputHistory->getWritePointer(c);
            storeRelaxed(ring + writePos, source, firstPart);
            storeRelaxed(ring, source + firstPart, n - firstPart);
        }
    }
    silentRun = silent ? juce::jmin(silentRun + n, outputHistorySize) : 0;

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
        loadRelaxed(dest, samples + start, n);
    }
    else
    {
        const int fromEnd = n - end;
        loadRelaxed(dest, samples + outputHistorySize - fromEnd, fromEnd);
        loadRelaxed(dest + fromEnd, samples, end);
    }
    return n;
}
