/*
 * Holds the MPE zone layout and pitch-bend ranges in cents, updates them as a master channel
 * configures its zone or any channel sets its bend range, and packs them into one 64-bit word.
 * Configuring one zone shrinks the other to fit beside it and resets the configured zone's note
 * range and the master range to their defaults.
 */
#include "engine/MpeSettings.h"

#include <algorithm>

namespace
{
constexpr int maxCents = 99;
// Five fields take 4 + 4 + 3 * 14 = 50 bits of the packed word.
constexpr int rangeBits = 14; // up to 16383 cents
constexpr int memberBits = 4;

// A zone shrinks to leave the other zone's master and members their channels.
int roomBeside(int otherMembers) noexcept
{
    // With the other zone empty, a zone may take maxMembers; otherwise two channels and the other
    // zone's members are taken out, never below 0.
    return otherMembers > 0 ? std::max(0, MpeSettings::channelCount - 2 - otherMembers) : MpeSettings::maxMembers;
}
} // namespace

bool MpeSettings::operator==(const MpeSettings& other) const noexcept
{
    return sameZonesAs(other) && masterRange == other.masterRange && lowerNoteRange == other.lowerNoteRange &&
           upperNoteRange == other.upperNoteRange;
}

bool MpeSettings::isValid() const noexcept
{
    const auto rangeOk = [](int range) { return range >= 0 && range <= maxRange; };
    return lowerMembers >= 0 && upperMembers >= 0 && lowerMembers <= roomBeside(upperMembers) &&
           upperMembers <= roomBeside(lowerMembers) && rangeOk(masterRange) && rangeOk(lowerNoteRange) &&
           rangeOk(upperNoteRange);
}

bool MpeSettings::isMember(int channel) const noexcept
{
    // The lower test comes first; a zone of zero members contains no channel.
    return (channel > lowerMaster && channel <= lowerMembers) ||
           (channel < upperMaster && channel >= upperMaster - upperMembers);
}

int MpeSettings::masterOf(int memberChannel) const noexcept
{
    // Any channel outside the lower zone's members is given the upper master.
    return memberChannel > lowerMaster && memberChannel <= lowerMembers ? lowerMaster : upperMaster;
}

int MpeSettings::noteRangeOf(int memberChannel) const noexcept
{
    return masterOf(memberChannel) == lowerMaster ? lowerNoteRange : upperNoteRange;
}

int MpeSettings::playedMasterRange() const noexcept
{
    // Without zones, the master range is capped at maxRangeOutsideZones.
    return isOn() ? masterRange : std::min(masterRange, maxRangeOutsideZones);
}

bool MpeSettings::configure(int channel, int members) noexcept
{
    if (channel != lowerMaster && channel != upperMaster)
        return false;

    members = std::clamp(members, 0, maxMembers);
    int& zone = channel == lowerMaster ? lowerMembers : upperMembers;
    int& other = channel == lowerMaster ? upperMembers : lowerMembers;
    zone = members;
    // The other zone only shrinks here, never grows.
    other = std::min(other, roomBeside(members));
    (channel == lowerMaster ? lowerNoteRange : upperNoteRange) = defaultNoteRange;
    masterRange = defaultMasterRange;
    return true;
}

void MpeSettings::setBendRange(int channel, int semitones, int cents) noexcept
{
    // Member channels, and masters while zones are on, may reach maxRange; every other channel
    // stops at maxRangeOutsideZones.
    const int limit = isMember(channel) || (isOn() && (channel == lowerMaster || channel == upperMaster))
                          ? maxRange
                          : maxRangeOutsideZones;
    // Cents are capped at 99: 2 semitones and 150 cents give 299.
    const int range = std::min(semitones * 100 + std::min(cents, maxCents), limit);
    // Every non-member channel, master or not, sets the master range.
    if (!isMember(channel))
        masterRange = range;
    else if (masterOf(channel) == lowerMaster)
        lowerNoteRange = range;
    else
        upperNoteRange = range;
}

std::uint64_t MpeSettings::pack() const noexcept
{
    const auto field = [](int value) { return static_cast<std::uint64_t>(value); };
    // Bits 0-3 lower members, 4-7 upper members, 8-21 master range, 22-35 lower note range, 36-49
    // upper note range.
    return field(lowerMembers) | field(upperMembers) << memberBits | field(masterRange) << (2 * memberBits) |
           field(lowerNoteRange) << (2 * memberBits + rangeBits) |
           field(upperNoteRange) << (2 * memberBits + 2 * rangeBits);
}

MpeSettings MpeSettings::unpack(std::uint64_t packed) noexcept
{
    const auto field = [packed](int shift, int bits)
    { return static_cast<int>((packed >> shift) & ((std::uint64_t{ 1 } << bits) - 1)); };
    MpeSettings settings;
    settings.lowerMembers = field(0, memberBits);
    settings.upperMembers = field(memberBits, memberBits);
    settings.masterRange = field(2 * memberBits, rangeBits);
    settings.lowerNoteRange = field(2 * memberBits + rangeBits, rangeBits);
    settings.upperNoteRange = field(2 * memberBits + 2 * rangeBits, rangeBits);
    return settings;
}
