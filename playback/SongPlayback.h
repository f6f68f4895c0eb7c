#pragma once

#include "playback/Arpeggiator.h"
#include "playback/NoteValue.h"
#include "playback/SongClock.h"

#include <algorithm>
#include <optional>

class SynthEngine;

// A block's way from the host to the engine: the song clock follows the host's time, the
// arpeggiator turns held keys into steps, and the LFO's sync gets the song's time for
// every stretch the engine renders. The steps are merged with the host's MIDI in sample
// order without writing to the host's buffer. Audio thread only; nothing allocates.
class SongPlayback
{
public:
    explicit SongPlayback(SynthEngine& synth) noexcept : engine(synth) {}

    // Starts over at the song's start, stopped, with no key held.
    void prepare(double sampleRate) noexcept;
    // Forgets the arpeggiator's keys and notes without ending them (the engine was reset).
    void reset() noexcept { arpeggiator.reset(); }
    // The tempo while the host reports none.
    void setOwnTempo(double bpm) noexcept { clock.setOwnTempo(bpm); }

    // The next block, of numSamples samples: what the host reports for it and the
    // instance's choices. When the arpeggiator turns on, the engine's sustain pedal is
    // let go: the pedal goes to the arpeggiator from then on.
    void beginBlock(const std::optional<HostTime>& host, int numSamples, const ArpeggiatorSettings& arpSettings,
                    std::optional<NoteValue> lfoSync) noexcept;

    // Plays the block begun: walks the host's MIDI (events with samplePosition, data and
    // numBytes, in buffer order) merged with the arpeggiator's steps, splitting the block
    // at every event. render(start, length) covers each stretch before an event;
    // handle(event) applies a host event the arpeggiator did not take; the steps go to the
    // engine. Events at the same position are applied with nothing rendered between them;
    // an event beyond the block is applied at its end. True when a step went to the engine.
    template <typename Midi, typename Render, typename Handle>
    bool play(const Midi& midi, Render&& render, Handle&& handle)
    {
        int renderedUpTo = 0;
        bool played = false;
        const auto renderUpTo = [&](int position)
        {
            if (position <= renderedUpTo)
                return;
            followSong(renderedUpTo);
            render(renderedUpTo, position - renderedUpTo);
            renderedUpTo = position;
        };
        const auto playStepsBefore = [&](int limit)
        {
            while (const auto step = arpeggiator.nextEvent(limit))
            {
                renderUpTo(step->sample);
                playStep(*step);
                played = true;
            }
        };

        const int numSamples = clock.blockLength();
        for (const auto event : midi)
        {
            const int position = std::clamp(event.samplePosition, 0, numSamples);
            playStepsBefore(position);
            renderUpTo(position);
            if (!arpeggiator.handleMidi(position, event.data, event.numBytes))
                handle(event);
        }
        playStepsBefore(numSamples);
        renderUpTo(numSamples);
        return played;
    }

private:
    // The song's time for the stretch from the block's sample `start`, for the LFO's sync.
    void followSong(int start) noexcept;
    void playStep(const ArpEvent& step) noexcept;

    SynthEngine& engine;
    SongClock clock;
    Arpeggiator arpeggiator{ clock };
    bool arpeggiatorOn = false;
};
