/*
 * Keeps a list of tempo changes in increasing time order, starting with one at 0 s, each clamped
 * to the song clock's tempo range.
 */
#include "tools/TempoMap.h"

#include "playback/SongClock.h"

#include <algorithm>

namespace
{
double clampedTempo(double bpm)
{
    return std::clamp(bpm, SongClock::minTempo, SongClock::maxTempo);
}
} // namespace

TempoMap::TempoMap(double bpm) : changes{ { 0.0, clampedTempo(bpm) } } {}

void TempoMap::addChange(double seconds, double bpm)
{
    // A change at or before the last one's time only overwrites the last tempo, so times stay
    // increasing. For example, (5 s, 90) after (5 s, 120) leaves one change at 5 s at 90 BPM.
    if (seconds <= changes.back().seconds)
        changes.back().bpm = clampedTempo(bpm);
    else
        changes.push_back({ seconds, clampedTempo(bpm) });
}
