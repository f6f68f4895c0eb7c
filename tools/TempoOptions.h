#pragma once

#include "plugin/PluginProcessor.h"

#include <optional>

// Plays in time with the render's tempo: an arpeggiator that is on replaces the
// instance's arpeggiator settings, a note value syncs the LFO. Left out, they stay as
// the instance has them (from a state file given as the sound, or off).
void applyTempoOptions(NuboAudioProcessor& processor, const ArpeggiatorSettings& arpeggiator,
                       std::optional<NoteValue> lfoSync);
