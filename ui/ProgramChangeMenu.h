#pragma once

#include "state/ProgramChange.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The editor menu's "Program Change Selects Sounds" item, ticked while MIDI program
// changes choose sounds; choosing it switches that for every instance.
void addProgramChangeSection(juce::PopupMenu& menu, ProgramChange& programChange);
