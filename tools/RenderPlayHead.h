#pragma once

#include "tools/TempoMap.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The transport of an offline render, as a host's play head reports it: playing from
// position 0 to the song's end (where a host stops, which ends a latched arpeggio), with
// the tempo and the song position (quarter notes) at the start of each block. A tempo change takes effect at the sample
// nearest its time, where the events timed by the tempo map fall too; blocks are split there (nextChangeAfter), so that
// every block has one tempo and the render is the same at every block size; so they are at
// the song's end.
//
// The position at a sample follows from the last change before it in the way the song
// clock computes it, so that the clock sees every report as its own prediction and never
// as a jump.
class RenderPlayHead : public juce::AudioPlayHead
{
public:
    RenderPlayHead(const TempoMap& tempoMap, double sampleRate, juce::int64 endSample);

    // The block now being rendered starts at this sample of the render.
    void setBlockStart(juce::int64 sample) noexcept { blockStart = sample; }
    // The first sample after `sample` where the tempo changes or the song ends; none: the
    // largest number.
    juce::int64 nextChangeAfter(juce::int64 sample) const noexcept;

    juce::Optional<PositionInfo> getPosition() const override;

private:
    struct Segment
    {
        juce::int64 startSample;
        double startPosition;
        double bpm;

        double positionAt(juce::int64 sample, double sampleRate) const noexcept;
    };

    // The first segment that starts after `sample`; segments are in time order.
    std::vector<Segment>::const_iterator firstAfter(juce::int64 sample) const noexcept;
    const Segment& segmentAt(juce::int64 sample) const noexcept;

    double sampleRate;
    std::vector<Segment> segments;
    juce::int64 endSample;
    juce::int64 blockStart = 0;
};
