#pragma once

#include <cstdint>

// How an instance hears MIDI Polyphonic Expression: its zones and pitch-bend ranges.
// A plain value: the engine plays by it, the plug-in saves it and hands it between
// threads packed into one 64-bit word.
//
// A lower zone of n member channels has its master on channel 1 (index 0) and its
// members on channels 2 to n + 1; an upper zone's master is channel 16 (index 15) and
// its members are the n channels below it. Channels are indices 0 to 15 throughout.
struct MpeSettings
{
    static constexpr int channelCount = 16;
    // The channel of a note known by its key alone, not by a member channel: none of the 16.
    static constexpr int sharedChannel = channelCount;
    static constexpr int maxMembers = 15;
    static constexpr int lowerMaster = 0;
    static constexpr int upperMaster = 15;
    static constexpr int defaultMasterRange = 200;    // cents
    static constexpr int defaultNoteRange = 4800;     // cents
    static constexpr int maxRange = 9600;             // cents, in a zone
    static constexpr int maxRangeOutsideZones = 2400; // cents

    int lowerMembers = 0;
    int upperMembers = 0;
    int masterRange = defaultMasterRange;  // the bend range of every channel but the members
    int lowerNoteRange = defaultNoteRange; // the members' bend range, per zone
    int upperNoteRange = defaultNoteRange;

    bool operator==(const MpeSettings& other) const noexcept;
    bool operator!=(const MpeSettings& other) const noexcept { return !(*this == other); }

    bool isOn() const noexcept { return lowerMembers > 0 || upperMembers > 0; }
    bool sameZonesAs(const MpeSettings& other) const noexcept
    {
        return lowerMembers == other.lowerMembers && upperMembers == other.upperMembers;
    }
    bool isDefault() const noexcept { return *this == MpeSettings{}; }
    // Zones within their channels, not overlapping, and ranges within their limits.
    bool isValid() const noexcept;

    bool isMember(int channel) const noexcept;
    // The master channel of the zone a member channel belongs to.
    int masterOf(int memberChannel) const noexcept;
    int noteRangeOf(int memberChannel) const noexcept;
    // The master range as played: outside MPE no wider than 24 semitones.
    int playedMasterRange() const noexcept;

    // A configuration message on a master channel: its zone takes `members` channels
    // (over 15 counts as 15, 0 turns the zone off), and its per-note range and the master
    // range return to their defaults; a zone it overlaps shrinks to make room. False on
    // any other channel.
    bool configure(int channel, int members) noexcept;

    // A bend range received on a channel (semitones and cents): on a member channel the
    // zone's per-note range, elsewhere the master range. Clamped to the channel's limit.
    void setBendRange(int channel, int semitones, int cents) noexcept;

    std::uint64_t pack() const noexcept;
    static MpeSettings unpack(std::uint64_t packed) noexcept;
};
