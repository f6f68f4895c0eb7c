#pragma once

#include "playback/ArpPattern.h"
#include "playback/NoteValue.h"
#include "playback/SongClock.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

struct ArpeggiatorSettings
{
    static constexpr int maxOctaves = ArpPattern::maxOctaves;
    static constexpr float minGate = 5.0f;
    static constexpr float maxGate = 100.0f;
    // Rates run from a quarter to a thirty-second, each plain, dotted or triplet.
    static constexpr NoteValue slowestRate{ NoteValue::Base::quarter };
    static constexpr NoteValue fastestRate{ NoteValue::Base::thirtySecond, NoteValue::Kind::triplet };

    bool on = false;
    ArpPattern::Mode mode = ArpPattern::Mode::up;
    NoteValue rate{ NoteValue::Base::sixteenth };
    int octaves = 1;
    float gate = 50.0f; // percent of a step; 100 is legato
    bool latch = false;

    // The same settings with every value in its range, for values restored from a state:
    // a mode or rate outside the lists is the default's, a number is clamped into range.
    ArpeggiatorSettings validated() const noexcept;
};

// A note the arpeggiator starts or ends, at a sample of the current block.
struct ArpEvent
{
    int sample;
    int channel; // 0 to 15
    int note;
    int velocity; // 0 for a note-off
    bool isNoteOn;
};

// Plays the held keys one at a time on the song clock's grid. It sits between the host's
// MIDI and the engine: while it is on it takes the notes and the sustain pedal, and hands
// back the steps' note-ons and note-offs in sample order, one at a time, to be merged with
// the block's other MIDI. Each step sounds on the channel of the key it comes from at the
// velocity that key was struck with.
//
// Per block, after the clock's beginBlock(): beginBlock(settings); then, walking the
// block's MIDI in order, before each message at sample s every nextEvent(s), then
// handleMidi(s, message); at the end every nextEvent(numSamples).
//
// While the transport runs, steps fall on multiples of the rate from the song's start;
// stopped, the first step sounds with the first key and the rest follow at the tempo.
// Notes stop at once when the arpeggiator is turned off, the pattern runs out of keys,
// the transport starts, stops or jumps, or all notes off arrive. Audio thread only; no
// call allocates or locks.
class Arpeggiator
{
public:
    explicit Arpeggiator(const SongClock& songClock) noexcept : clock(songClock) {}

    // Forgets keys and sounding notes without ending them (the engine was reset).
    void reset() noexcept;
    void beginBlock(const ArpeggiatorSettings& newSettings) noexcept;
    // A short MIDI message at a sample of the block. True when the arpeggiator took it
    // (notes of its keys, the sustain pedal): the engine must not get it. Controllers 120
    // and above end its notes and go on to the engine as well.
    bool handleMidi(int sample, const std::uint8_t* data, int numBytes) noexcept;
    // The next note event before the block's sample `limit`, if any.
    std::optional<ArpEvent> nextEvent(int limit) noexcept;

private:
    struct Sounding
    {
        int note;
        int channel;
        std::int64_t onSample;
        double offPosition; // song position where the gate ends
    };
    struct NoteOff
    {
        std::int64_t sample;
        int note;
        int channel;
    };

    void followTransport() noexcept;
    void applySettings(const ArpeggiatorSettings& newSettings) noexcept;
    void press(int note, int velocity, int channel) noexcept;
    bool release(int note, int channel) noexcept;
    void setPedal(bool down) noexcept;
    void allNotesOff() noexcept;
    void endIfEmpty() noexcept;
    void cut() noexcept;

    void startGrid() noexcept;
    void restartSongGrid() noexcept;
    double stepLength() const noexcept { return settings.rate.quarters(); }
    double gridPosition(std::int64_t index) const noexcept;
    std::int64_t firstIndexFrom(std::int64_t sample) const noexcept;
    std::int64_t halfStep() const noexcept;
    std::int64_t earliestStep() const noexcept;
    std::int64_t stepSample() const noexcept;
    std::int64_t offSample() const noexcept;
    bool legatoInto(int nextNote) const noexcept;

    ArpEvent takeNoteOff() noexcept;
    ArpEvent endSounding(std::int64_t sample) noexcept;
    ArpEvent playStep(std::int64_t sample) noexcept;
    ArpEvent eventAt(std::int64_t sample, int channel, int note, int velocity, bool isNoteOn) const noexcept;

    static constexpr std::int64_t longAgo = std::numeric_limits<std::int64_t>::min() / 4;

    const SongClock& clock;
    ArpeggiatorSettings settings;
    ArpPattern pattern;
    std::optional<Sounding> sounding;
    // Notes let go of at a sample, in order: at most the sounding note and the one a
    // legato step took over from.
    std::array<NoteOff, 2> noteOffs{};
    int noteOffCount = 0;

    // While the pattern holds keys, steps fall at gridOrigin + i * stepLength() (quarter
    // notes); the next is index nextIndex.
    double gridOrigin = 0.0;
    std::int64_t nextIndex = 0;
    std::int64_t lastStepSample = longAgo;
    bool lastStepWasShort = false; // closer than half a step to the one before
    std::int64_t now = 0;          // nothing comes out before this sample
};
