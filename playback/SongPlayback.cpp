/*
 * Connects the song clock and the arpeggiator to the engine at each block's start and for each
 * rendered stretch.
 */
#include "playback/SongPlayback.h"

#include "engine/SynthEngine.h"

namespace
{
constexpr int sustainPedal = 64;
} // namespace

void SongPlayback::prepare(double sampleRate) noexcept
{
    clock.prepare(sampleRate);
    arpeggiator.reset();
}

void SongPlayback::beginBlock(const std::optional<HostTime>& host, int numSamples,
                              const ArpeggiatorSettings& arpSettings, std::optional<NoteValue> lfoSync) noexcept
{
    clock.beginBlock(host, numSamples);
    // The pedal is released only when the arpeggiator goes from off to on, not in every block it
    // stays on.
    if (arpSettings.on && !arpeggiatorOn)
        engine.controller(sustainPedal, 0);
    arpeggiatorOn = arpSettings.on;
    arpeggiator.beginBlock(arpSettings);
    // No sync value passes a cycle of 0 quarters.
    engine.lfoSync.setCycle(lfoSync ? lfoSync->quarters() : 0.0);
}

void SongPlayback::followSong(int start) noexcept
{
    // Samples are counted from the clock's anchor, not the block's start.
    engine.lfoSync.follow({ clock.isPlaying(), clock.anchorSongPosition(),
                            clock.blockStart() + start - clock.anchorSampleIndex(), clock.samplesPerQuarter() });
}

void SongPlayback::playStep(const ArpEvent& step) noexcept
{
    if (step.isNoteOn)
        engine.noteOn(step.note, step.velocity, step.channel);
    else
        engine.noteOff(step.note, step.channel);
}
