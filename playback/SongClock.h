#pragma once

#include <cstdint>
#include <optional>

// What a host's play head says at the start of a block; a field the host leaves out is
// empty. The block's report as a whole is absent when the host said nothing (the LV2
// wrapper's blocks without a time position).
struct HostTime
{
    bool isPlaying = false;
    std::optional<double> bpm;
    std::optional<double> ppqPosition;
};

// The song's time for every sample: the tempo and the position in quarter notes (4/4
// throughout). While the host's transport runs, the position follows the host's; between
// its reports it follows from the tempo. Stopped, and before the first report, the clock
// runs free from wherever it was.
//
// Positions and samples convert through an anchor (a sample and its position), set
// again only where the tempo changes or the position jumps: a grid of positions maps to
// samples rounded once each, never accumulated, and so does not depend on the block size.
// Audio thread only; nothing allocates.
class SongClock
{
public:
    static constexpr double minTempo = 20.0;
    static constexpr double maxTempo = 999.0;
    static constexpr double defaultTempo = 120.0;
    // Beyond this many quarter notes a reported position counts as none.
    static constexpr double maxPosition = 1.0e9;

    // How this block's start follows from the last block.
    enum class Transport
    {
        continued,
        started,
        stopped,
        located // a jump of the host's position while it plays (loop, locate)
    };

    // Starts over at position 0, stopped, at the clock's own tempo.
    void prepare(double sampleRate) noexcept;
    // The tempo when the host reports none (the Standalone); clamped as a host's is.
    void setOwnTempo(double bpm) noexcept;

    // Moves on to the next block, of numSamples samples, with what the host reports for it.
    void beginBlock(const std::optional<HostTime>& host, int numSamples) noexcept;

    double tempo() const noexcept { return bpm; }
    bool isPlaying() const noexcept { return playing; }
    Transport transport() const noexcept { return change; }

    // Samples count from prepare(): the block's first sample and its length.
    std::int64_t blockStart() const noexcept { return start; }
    int blockLength() const noexcept { return length; }

    // The song position at a sample, and the sample nearest a position, at this block's tempo.
    double positionAt(std::int64_t sample) const noexcept;
    std::int64_t sampleAt(double position) const noexcept;
    double positionInBlock(int offset) const noexcept { return positionAt(start + offset); }
    double samplesPerQuarter() const noexcept;
    // The sample positions are counted from, and its position: both stay until the tempo
    // changes or the position jumps.
    std::int64_t anchorSampleIndex() const noexcept { return anchorSample; }
    double anchorSongPosition() const noexcept { return anchorPosition; }

private:
    static double clampedTempo(double value) noexcept;
    double reportedTempo(const std::optional<HostTime>& host) const noexcept;
    double followHost(const HostTime& host, double predicted, double newTempo) noexcept;

    double rate = 48000.0;
    double ownTempo = defaultTempo;
    double bpm = defaultTempo;
    bool playing = false;
    Transport change = Transport::continued;
    std::int64_t start = 0;
    int length = 0;
    std::int64_t anchorSample = 0;
    double anchorPosition = 0.0;
};
