/*
 * Converts the tempo map into sample-indexed segments, each carrying the song position at its
 * start so that positions continue across tempo changes. getPosition reports from the segment
 * containing the current block start, which setBlockStart must set before each block.
 * nextChangeAfter tells the renderer where to split blocks.
 */
#include "tools/RenderPlayHead.h"

#include <algorithm>
#include <cmath>
#include <limits>

RenderPlayHead::RenderPlayHead(const TempoMap& tempoMap, double rate, juce::int64 end)
    : sampleRate(rate), endSample(end)
{
    for (const auto& change : tempoMap.getChanges())
    {
        // Change times round to the nearest sample. When two changes land on the same sample, the
        // later one replaces the earlier.
        const auto sample = static_cast<juce::int64>(std::llround(change.seconds * sampleRate));
        if (!segments.empty() && segments.back().startSample == sample)
            segments.pop_back();
        // The first segment starts at position 0, and each later one continues the previous
        // segment's line. At 120 BPM and 48000 Hz a quarter note is 24000 samples, so a change at
        // sample 48000 starts at position 2.0.
        const double position = segments.empty() ? 0.0 : segments.back().positionAt(sample, sampleRate);
        segments.push_back({ sample, position, change.bpm });
    }
}

// The same arithmetic as the song clock's, from the same anchor.
double RenderPlayHead::Segment::positionAt(juce::int64 sample, double rate) const noexcept
{
    // 60 * rate / bpm is the number of samples per quarter note.
    return startPosition + static_cast<double>(sample - startSample) / (60.0 * rate / bpm);
}

std::vector<RenderPlayHead::Segment>::const_iterator RenderPlayHead::firstAfter(juce::int64 sample) const noexcept
{
    return std::upper_bound(segments.begin(), segments.end(), sample,
                            [](juce::int64 value, const Segment& segment) { return value < segment.startSample; });
}

const RenderPlayHead::Segment& RenderPlayHead::segmentAt(juce::int64 sample) const noexcept
{
    const auto after = firstAfter(sample);
    // TempoMap always begins with a change at 0 seconds, so segments is never empty and its first
    // segment starts at sample 0.
    return after == segments.begin() ? segments.front() : *std::prev(after);
}

juce::int64 RenderPlayHead::nextChangeAfter(juce::int64 sample) const noexcept
{
    const auto after = firstAfter(sample);
    const auto change = after == segments.end() ? std::numeric_limits<juce::int64>::max() : after->startSample;
    // The song end counts as a change only while the sample is before it. For example, with the
    // end at 1000 and no tempo change, sample 500 gives 1000, and sample 1000 gives the largest
    // int64.
    return sample < endSample ? std::min(change, endSample) : change;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> RenderPlayHead::getPosition() const
{
    const auto& segment = segmentAt(blockStart);
    PositionInfo info;
    // The transport reports stopped from endSample onward.
    info.setIsPlaying(blockStart < endSample);
    info.setBpm(segment.bpm);
    // The time signature is always reported as 4/4.
    info.setTimeSignature(TimeSignature{ 4, 4 });
    info.setPpqPosition(segment.positionAt(blockStart, sampleRate));
    info.setTimeInSamples(blockStart);
    info.setTimeInSeconds(static_cast<double>(blockStart) / sampleRate);
    return info;
}
