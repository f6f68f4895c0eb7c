/*
 * Streams rendered blocks through a hold buffer. push finds the last frame in each block that must
 * be kept, sends anything held followed by that prefix to the sink, and holds back the quiet
 * remainder. finish then sends on at most holdFrames of what is held. framesPushed counts input
 * frames and framesPassedOn counts output frames.
 */
#include "tools/ReleaseTail.h"

// The held buffer has room for up to holdFrames already held plus one whole quiet block, as
// holdBack's assertion checks. Pushing is expected to stop once hasDiedAway() is true.
ReleaseTail::ReleaseTail(int numChannels, int maxBlockSize, juce::int64 lastEvent, int hold, float quietBelow,
                         AudioSink destination)
    : lastEventFrame(lastEvent), holdFrames(hold), threshold(quietBelow), sink(std::move(destination)),
      held(numChannels, hold + maxBlockSize)
{
}

void ReleaseTail::push(const juce::AudioBuffer<float>& block, int numFrames)
{
    // Frames up to the last loud one (or the last event) go out; the quiet run after it is held.
    int keepUpTo = 0;
    // keepUpTo ends one past the last frame that is before the last event or loud. For example, an
    // 8-frame block loud only in frames 0 to 2 gives keepUpTo 3, and frames 3 to 7 are held.
    for (int frame = 0; frame < numFrames; ++frame)
        if (framesPushed + frame < lastEventFrame || !isQuiet(block, frame))
            keepUpTo = frame + 1;

    if (keepUpTo > 0)
    {
        // Held quiet frames came earlier in time than this block, so they go out first to keep the
        // output continuous.
        passOnHeld(heldFrames);
        passOn(block, keepUpTo);
    }
    holdBack(block, keepUpTo, numFrames - keepUpTo);
    framesPushed += numFrames;
}

void ReleaseTail::finish()
{
    // More than holdFrames may be held after the last push, but only holdFrames are sent, so the
    // output length does not depend on the block size.
    passOnHeld(std::min(heldFrames, holdFrames));
    heldFrames = 0;
}

// A frame is quiet only when every channel's magnitude is below the threshold.
bool ReleaseTail::isQuiet(const juce::AudioBuffer<float>& block, int frame) const noexcept
{
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        if (std::abs(block.getSample(channel, frame)) >= threshold)
            return false;
    return true;
}

void ReleaseTail::holdBack(const juce::AudioBuffer<float>& block, int start, int numFrames)
{
    if (numFrames == 0)
        return;
    jassert(heldFrames + numFrames <= held.getNumSamples());
    for (int channel = 0; channel < held.getNumChannels(); ++channel)
        held.copyFrom(channel, heldFrames, block, channel, start, numFrames);
    heldFrames += numFrames;
}

void ReleaseTail::passOn(const juce::AudioBuffer<float>& audio, int numFrames)
{
    if (numFrames == 0)
        return;
    sink(audio, numFrames);
    framesPassedOn += numFrames;
}

void ReleaseTail::passOnHeld(int numFrames)
{
    passOn(held, numFrames);
    heldFrames = 0;
}
