#pragma once

#include "engine/MpeSettings.h"
#include "engine/RpnReader.h"

#include <array>

// What MIDI says about single notes rather than all of them: the MPE zones with each
// channel's bend, pressure and brightness (controllers 74 and 75), polyphonic key
// pressure, and the pitch-bend ranges set by RPN 0 and the configuration message (RPN 6).
// Audio thread only, fixed size.
//
// A note on a member channel is known by its channel and key; every other note by its
// key alone, on the shared channel. The engine keeps the channel-wide (shared) bend,
// pressure and cutoff offset as it always has; this unit adds each note's own part.
class NoteExpression
{
public:
    // What a controller message was to the engine.
    enum class Use
    {
        everyNote, // acts as it does on any channel
        ownNotes,  // a member channel's 74 or 75: its notes only
        configured // a configuration message: the zones may have moved, the ranges are the defaults
    };

    const MpeSettings& getSettings() const noexcept { return settings; }
    void setSettings(const MpeSettings& newSettings) noexcept { settings = newSettings; }

    int noteChannel(int channel) const noexcept;

    // Each records its value for the channel's notes; true for a member channel, whose
    // message is for its own notes only.
    bool pitchBend(int channel, int value) noexcept;
    bool channelPressure(int channel, int value) noexcept;
    Use controller(int channel, int number, int value) noexcept;
    void keyPressure(int note, int value) noexcept;
    // A new note's key pressure starts at zero.
    void noteStarted(int note) noexcept;

    // The exponent of the period multiplier for a bend value (-8192..8191) over a range in cents.
    static float bendExponent(int value, int rangeCents) noexcept;
    // The extra LFO-to-cutoff depth of a pressure value (0..127).
    static float pressureAmount(int value) noexcept;
    // The cutoff exponent offset of controller 74 or 75 at a value (0..127).
    static float cutoffOffset(int number, int value) noexcept;

    float masterBendExponent(int value) const noexcept;

    // Notes have terms of their own: MPE is on or key pressure has been received.
    bool hasNoteTerms() const noexcept { return settings.isOn() || keyPressureReceived; }
    // The period multiplier of a note on a member channel: its channel's bend plus its master's,
    // over the ranges of the given settings or the current ones.
    float memberBendFactor(int channel, const MpeSettings& zones) const noexcept;
    float memberBendFactor(int channel) const noexcept { return memberBendFactor(channel, settings); }
    // A note's own part of the cutoff exponent beyond the shared one, at an LFO value.
    float noteCutoffTerm(int channel, int note, float sharedPressure, float sharedOffset, float lfo) const noexcept;

    // The channels' and keys' values back to rest; the settings stay.
    void resetControllers() noexcept;

private:
    struct Channel
    {
        int bend = 0;
        float pressure = 0.0f;
        float cutoffOffset = 0.0f;
    };

    void readRpn(int channel, int number, int value, Use& use) noexcept;

    MpeSettings settings;
    RpnReader rpn;
    std::array<Channel, MpeSettings::channelCount> channels{};
    std::array<float, 128> keyPressures{};
    bool keyPressureReceived = false;
};
