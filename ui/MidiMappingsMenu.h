#pragma once

#include "state/EditHistory.h"
#include "state/MidiLearn.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The "MIDI Mappings" section of the editor's background menu: every binding, each
// with a way to forget it, and "Forget All"; each a step of the history.
void addMidiMappingsSection(juce::PopupMenu& menu, MidiLearn& midiLearn, EditHistory& history);
