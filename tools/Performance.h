#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// What gets played: channel messages with their times in seconds from the start,
// in playing order. MIDI files and the demo phrase both become one.
using Performance = std::vector<juce::MidiMessage>;

// Puts the messages in playing order: by time, and at equal times note-offs before
// everything else, so that a note ending where the same note starts again releases
// first (the order a MIDI file's own tracks use).
void sortPerformance(Performance& performance);

// Appends, at the time of the last message, a note-off for every note still on and a
// sustain pedal release if the pedal is still down, as a host does when its transport
// stops; each note-off on the note's own channel, so that MPE notes end too.
void releaseHangingNotes(Performance& performance);

// The time of the last message in seconds (0 for none).
double lastEventTime(const Performance& performance);

bool containsNotes(const Performance& performance);
