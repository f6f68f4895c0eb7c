/*
 * Tracks per-note MIDI expression for the engine: each channel's bend, pressure and brightness
 * offset, and each key's polyphonic pressure, with the MPE settings that decide which channels are
 * members. The message handlers (pitchBend, channelPressure, controller, keyPressure) only store
 * values and report whether a message concerns a member channel's own notes. Controller messages
 * also pass through the RPN reader, which can change the bend ranges or the zones. The engine then
 * reads the stored values back as bend factors and cutoff terms, computed on demand against the
 * current settings.
 */
#include "engine/NoteExpression.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int bendRangeParameter = 0;
constexpr int configurationParameter = 6;
constexpr float sharedBendPerStep = -0.000014102f; // the exponent of a step over +-2 semitones
constexpr int sharedBendRange = 200;

bool isChannel(int channel) noexcept
{
    return channel >= 0 && channel < MpeSettings::channelCount;
}
} // namespace

int NoteExpression::noteChannel(int channel) const noexcept
{
    // An out-of-range channel and any channel outside the zones both fall back to the shared
    // channel, so the result is always a member channel or sharedChannel.
    return isChannel(channel) && settings.isMember(channel) ? channel : MpeSettings::sharedChannel;
}

bool NoteExpression::pitchBend(int channel, int value) noexcept
{
    if (!isChannel(channel))
        return false;
    // The raw bend is stored for every valid channel, members or not, because a master's bend also
    // moves its members' notes in memberBendFactor.
    channels[static_cast<std::size_t>(channel)].bend = value;
    return settings.isMember(channel);
}

bool NoteExpression::channelPressure(int channel, int value) noexcept
{
    if (!isChannel(channel))
        return false;
    channels[static_cast<std::size_t>(channel)].pressure = pressureAmount(value);
    return settings.isMember(channel);
}

NoteExpression::Use NoteExpression::controller(int channel, int number, int value) noexcept
{
    if (!isChannel(channel))
        return Use::everyNote;

    // Every controller on a valid channel reaches the RPN reader, so parameter selection is
    // tracked even on non-member channels.
    Use use = Use::everyNote;
    if (number == 74 || number == 75)
    {
        // Controller 74 gives a positive offset of 0.02 per step and 75 a negative one of 0.03 per
        // step, so 127 on each gives 2.54 and -3.81.
        channels[static_cast<std::size_t>(channel)].cutoffOffset = cutoffOffset(number, value);
        if (settings.isMember(channel))
            use = Use::ownNotes;
    }
    readRpn(channel, number, value, use);
    return use;
}

void NoteExpression::readRpn(int channel, int number, int value, Use& use) noexcept
{
    const auto entry = rpn.controller(channel, number, value);
    if (!entry)
        return;

    // For RPN 0 the data MSB is read as semitones and the LSB as cents, and each arriving 6 or 38
    // applies the range again.
    if (entry->parameter == bendRangeParameter)
    {
        settings.setBendRange(channel, entry->msb, entry->lsb);
    }
    else if (entry->parameter == configurationParameter && entry->lsb == 0)
    {
        // A configuration only counts while the data LSB is 0; configure itself refuses any
        // channel that is not a master, and then use stays unchanged.
        if (settings.configure(channel, entry->msb))
            use = Use::configured;
    }
}

void NoteExpression::keyPressure(int note, int value) noexcept
{
    if (note < 0 || note >= static_cast<int>(keyPressures.size()))
        return;
    keyPressures[static_cast<std::size_t>(note)] = pressureAmount(value);
    // Once set, the flag stays on until resetControllers, which keeps hasNoteTerms true even after
    // the pressures return to zero.
    keyPressureReceived = true;
}

void NoteExpression::noteStarted(int note) noexcept
{
    // Zeroing the key here stops a new note from inheriting the pressure left by the previous note
    // on the same key.
    if (note >= 0 && note < static_cast<int>(keyPressures.size()))
        keyPressures[static_cast<std::size_t>(note)] = 0.0f;
}

float NoteExpression::bendExponent(int value, int rangeCents) noexcept
{
    // The per-step exponent is scaled linearly by the range: at 4800 cents each step weighs 24
    // times what it does at the 200-cent reference.
    return static_cast<float>(value) *
           (sharedBendPerStep * (static_cast<float>(rangeCents) / static_cast<float>(sharedBendRange)));
}

float NoteExpression::pressureAmount(int value) noexcept
{
    // The response is quadratic: 64 gives 0.4096 and 127 gives 1.6129, so light pressure has
    // little effect.
    return static_cast<float>(value * value) * 0.0001f;
}

float NoteExpression::cutoffOffset(int number, int value) noexcept
{
    return static_cast<float>(value) * (number == 74 ? 0.02f : -0.03f);
}

float NoteExpression::masterBendExponent(int value) const noexcept
{
    return bendExponent(value, settings.playedMasterRange());
}

float NoteExpression::memberBendFactor(int channel, const MpeSettings& zones) const noexcept
{
    const Channel& member = channels[static_cast<std::size_t>(channel)];
    // The channel must be a member of the given zones, since its master is looked up through them;
    // both exponents are summed before one exp, so the two bends multiply.
    const Channel& master = channels[static_cast<std::size_t>(zones.masterOf(channel))];
    return std::exp(bendExponent(member.bend, zones.noteRangeOf(channel)) +
                    bendExponent(master.bend, zones.playedMasterRange()));
}

float NoteExpression::noteCutoffTerm(int channel, int note, float sharedPressure, float sharedOffset,
                                     float lfo) const noexcept
{
    const float key = note > 0 && note < 128 ? keyPressures[static_cast<std::size_t>(note)] : 0.0f;
    if (channel == MpeSettings::sharedChannel)
        return (std::max(sharedPressure, key) - sharedPressure) * lfo;

    // The member's and its master's offsets add up, within the range either reaches alone.
    const Channel& member = channels[static_cast<std::size_t>(channel)];
    const Channel& master = channels[static_cast<std::size_t>(settings.masterOf(channel))];
    // The strongest of the member's, the master's and the key's pressure wins, and the shared part
    // already applied by the engine is subtracted.
    const float pressure = std::max({ member.pressure, master.pressure, key });
    // Sums are clamped to the range of a single controller: 74 at 127 on the member (2.54) plus 74
    // at 100 on the master (2.0) gives 4.54, which is held at 2.54.
    const float offset =
        std::clamp(member.cutoffOffset + master.cutoffOffset, cutoffOffset(75, 127), cutoffOffset(74, 127));
    return (pressure - sharedPressure) * lfo + (offset - sharedOffset);
}

void NoteExpression::resetControllers() noexcept
{
    channels.fill(Channel{});
    keyPressures.fill(0.0f);
    keyPressureReceived = false;
    // The RPN selections go back to null as well, so a data entry that arrives after a reset
    // cannot reach a parameter chosen before it.
    rpn.reset();
}
