#pragma once

#include "tools/Performance.h"

#include <juce_core/juce_core.h>

// Reads a Standard MIDI File of format 0 or 1 into a performance: every track merged,
// each message keeping its channel, times in seconds following the
// file's tempo map, meta and system exclusive events dropped; notes still held at
// the end are released there. Throws ToolError (badInput) when the file
// can't be read, isn't a MIDI file, is damaged, is of format 2 or holds no notes.
Performance readMidiFile(const juce::File& file);

// The same for a file's bytes; `name` starts the message of a refusal.
Performance readMidiData(const juce::MemoryBlock& data, const juce::String& name);
