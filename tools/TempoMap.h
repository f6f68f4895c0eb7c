#pragma once

#include <vector>

// The tempo a performance plays at: the tempo from its start and each change after it,
// at a time in seconds. Tempos are kept within the song clock's range (20 to 999 BPM), so
// that what the renderer reports is what the clock plays.
class TempoMap
{
public:
    struct Change
    {
        double seconds;
        double bpm;
    };

    // A MIDI file's tempo until its first set-tempo event.
    static constexpr double standardTempo = 120.0;

    // One tempo throughout: the standard's, or `bpm`.
    TempoMap() : TempoMap(standardTempo) {}
    explicit TempoMap(double bpm);

    // A change at a time after the last one; a change at the same time replaces it.
    void addChange(double seconds, double bpm);

    const std::vector<Change>& getChanges() const noexcept { return changes; }

private:
    std::vector<Change> changes;
};
