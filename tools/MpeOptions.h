#pragma once

#include "plugin/PluginProcessor.h"

#include <optional>

// Plays MPE files: `mpe` turns the lower zone of 15 member channels on; a bend range
// (semitones) sets the master range for files that do not send RPN 0 themselves.
void applyMpeOptions(NuboAudioProcessor& processor, bool mpe, std::optional<double> bendRange);
