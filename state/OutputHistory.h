#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>

// One second of the processor's output, kept for the editor's oscilloscope.
// The audio thread appends blocks without locking and publishes the write position
// with one atomic store. The editor copies the newest samples under a spin lock
// that only prepare() also takes, so a buffer is never freed while it is read.
class OutputHistory
{
public:
    // Replaces the ring (not on the audio thread): numChannels x numSamples, cleared.
    void prepare(int numChannels, int numSamples);

    // Audio thread: appends a block; a block longer than the ring keeps its newest samples.
    // knownSilent tells that every sample of the block is +0, which spares looking.
    void write(const juce::AudioBuffer<float>& block, bool knownSilent = false) noexcept;

    // Copies the newest samples of a channel, oldest first, into dest, at most
    // maxSamples of them. Returns how many were copied (0 before prepare()).
    int copyNewest(int channel, float* dest, int maxSamples) const;

    int getSize() const noexcept { return outputHistorySize; }
    int getWritePosition() const noexcept { return outputHistoryWritePos.load(); }
    const juce::AudioBuffer<float>* getBuffer() const noexcept { return outputHistory.get(); }

private:
    std::unique_ptr<juce::AudioBuffer<float>> outputHistory;
    int outputHistorySize = 0;
    std::atomic<int> outputHistoryWritePos{ 0 };
    int silentRun = 0; // how many of the newest samples are +0 in every channel, up to the ring's size
    mutable juce::SpinLock replaceLock;
};
