#include "playback/SongClock.h"

#include <algorithm>
#include <cmath>

namespace
{
bool isUsablePosition(const std::optional<double>& position) noexcept
{
    return position && std::isfinite(*position) && std::abs(*position) <= SongClock::maxPosition;
}
} // namespace

void SongClock::prepare(double sampleRate) noexcept
{
    rate = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 48000.0;
    bpm = ownTempo;
    playing = false;
    change = Transport::continued;
    start = 0;
    length = 0;
    anchorSample = 0;
    anchorPosition = 0.0;
}

void SongClock::setOwnTempo(double value) noexcept
{
    ownTempo = std::isfinite(value) ? clampedTempo(value) : defaultTempo;
}

void SongClock::beginBlock(const std::optional<HostTime>& host, int numSamples) noexcept
{
    start += length;
    length = std::max(0, numSamples);
    change = Transport::continued;

    const double newTempo = reportedTempo(host);
    double position = positionAt(start);
    if (host)
        position = followHost(*host, position, newTempo);

    if (change != Transport::continued || newTempo != bpm)
    {
        anchorSample = start;
        anchorPosition = position;
        bpm = newTempo;
    }
}

double SongClock::clampedTempo(double value) noexcept
{
    return std::clamp(value, minTempo, maxTempo);
}

// A report without a usable tempo is the clock's own; no report keeps the last.
double SongClock::reportedTempo(const std::optional<HostTime>& host) const noexcept
{
    if (!host)
        return bpm;
    if (host->bpm && std::isfinite(*host->bpm))
        return clampedTempo(*host->bpm);
    return ownTempo;
}

// Takes the host's transport and position, returning the position of the block's start.
// A reported position within a sample of the predicted one is the same position: the
// prediction stays, so that a host's rounding moves no step.
double SongClock::followHost(const HostTime& host, double predicted, double newTempo) noexcept
{
    if (!host.isPlaying)
    {
        if (playing)
            change = Transport::stopped;
        playing = false;
        return predicted;
    }
    // Playing without a position gives nothing to follow: the clock goes on as it was.
    if (!isUsablePosition(host.ppqPosition))
        return predicted;

    const double reported = *host.ppqPosition;
    const double oneSample = newTempo / (60.0 * rate);
    if (!playing)
        change = Transport::started;
    else if (std::abs(reported - predicted) > oneSample)
        change = Transport::located;
    playing = true;
    return change == Transport::continued ? predicted : reported;
}

double SongClock::samplesPerQuarter() const noexcept
{
    return 60.0 * rate / bpm;
}

double SongClock::positionAt(std::int64_t sample) const noexcept
{
    return anchorPosition + static_cast<double>(sample - anchorSample) / samplesPerQuarter();
}

std::int64_t SongClock::sampleAt(double position) const noexcept
{
    return anchorSample + std::llround((position - anchorPosition) * samplesPerQuarter());
}
