#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

// Receives rendered audio in consecutive pieces: the first numFrames frames of `audio`.
using AudioSink = std::function<void(const juce::AudioBuffer<float>& audio, int numFrames)>;

// Decides where a render ends and trims it there, the same way whatever the block
// size. Every frame before the last event's frame is kept, and so is every frame up
// to the last one at or above the threshold; quiet frames after those are held back
// until either louder audio follows (they are passed on) or `holdFrames` of them
// have gathered: the sound has died away, and finish() passes exactly holdFrames on.
class ReleaseTail
{
public:
    ReleaseTail(int numChannels, int maxBlockSize, juce::int64 lastEventFrame, int holdFrames, float threshold,
                AudioSink sink);

    void push(const juce::AudioBuffer<float>& block, int numFrames);

    bool hasDiedAway() const noexcept { return heldFrames >= holdFrames; }

    // Passes on what is held back, at most holdFrames of it.
    void finish();

    juce::int64 getFramesPushed() const noexcept { return framesPushed; }
    juce::int64 getFramesPassedOn() const noexcept { return framesPassedOn; }

private:
    bool isQuiet(const juce::AudioBuffer<float>& block, int frame) const noexcept;
    void holdBack(const juce::AudioBuffer<float>& block, int start, int numFrames);
    void passOn(const juce::AudioBuffer<float>& audio, int numFrames);
    void passOnHeld(int numFrames);

    const juce::int64 lastEventFrame;
    const int holdFrames;
    const float threshold;
    AudioSink sink;
    juce::AudioBuffer<float> held;
    int heldFrames = 0;
    juce::int64 framesPushed = 0;
    juce::int64 framesPassedOn = 0;
};
