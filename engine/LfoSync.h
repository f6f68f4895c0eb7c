#pragma once

#include <cmath>
#include <cstdint>

// The song's time over a stretch the engine renders, as the LFO's sync reads it: the
// tempo, and the song position (quarter notes) of an anchor sample, from which the
// position of every sample follows by its distance to the anchor, never accumulated.
struct SongTime
{
    bool playing = false;
    double anchorPosition = 0.0;
    std::int64_t samplesFromAnchor = 0; // to the stretch's first sample
    double samplesPerQuarter = 24000.0; // 120 BPM at 48 kHz
};

// Ties the LFO's cycle to the song: one cycle lasts a number of quarter notes at the
// song's tempo. While the song plays, the phase at a control tick is where the tick's
// own song position falls in the cycle counted from the song's start; stopped, the phase
// runs on from where it is at the tempo's rate. Audio thread only.
class LfoSync
{
public:
    // Where a song position falls in a cycle of `cycle` quarter notes counted from the
    // song's start: 0 at every multiple, below 1.
    static double cyclePhase(double position, double cycle) noexcept
    {
        const double cycles = position / cycle;
        const double phase = cycles - std::floor(cycles);
        // Just below a multiple, the subtraction can round up to a whole cycle.
        return phase < 1.0 ? phase : 0.0;
    }

    // One cycle's length in quarter notes; zero turns the sync off, leaving the LFO to its rate.
    void setCycle(double quarters) noexcept;
    bool isOn() const noexcept { return cycle > 0.0; }
    // The song's time for the stretch the engine renders next.
    void follow(const SongTime& time) noexcept { song = time; }

    // The phase (radians, 0 to 2 pi) at a control tick `offset` samples into the stretch;
    // stopped, `lastPhase` moved on by the `interval` samples since the last tick.
    float phaseAtTick(int offset, float lastPhase, int interval) const noexcept;

private:
    double cycle = 0.0;
    SongTime song;
};
