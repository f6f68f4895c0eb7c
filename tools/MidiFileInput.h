#pragma once

#include "tools/Performance.h"
#include "tools/TempoMap.h"

#include <juce_core/juce_core.h>

#include <optional>

// A MIDI file's messages and the tempo map their times follow.
struct MidiSong
{
    Performance performance;
    TempoMap tempoMap;
};

// Reads a Standard MIDI File of format 0 or 1 into a performance: every track merged,
// each message keeping its channel, times in seconds following the
// file's tempo map, meta and system exclusive events dropped; notes still held at
// the end are released there. Throws ToolError (badInput) when the file
// can't be read, isn't a MIDI file, is damaged, is of format 2 or holds no notes.
Performance readMidiFile(const juce::File& file);

// The same with the file's tempo map. `tempo` (BPM) is the tempo of a file without a
// set-tempo event: its events are timed at it, as if the file began with one (120 when
// none is given, as the standard says). A file with its own tempo map refuses a tempo
// with ToolError (usage). A file timed in SMPTE frames keeps its times and plays at the
// tempo given.
MidiSong readMidiSong(const juce::File& file, std::optional<double> tempo = std::nullopt);

// The same for a file's bytes; `name` starts the message of a refusal.
Performance readMidiData(const juce::MemoryBlock& data, const juce::String& name);
