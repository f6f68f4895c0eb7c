/*
 * Helpers for a Performance, a time-ordered vector of MIDI messages. sortPerformance puts it in
 * order, and releaseHangingNotes scans it in that order and appends its closing events at
 * lastEventTime, so it relies on the vector already being sorted. containsNotes reports whether
 * any note-on is present.
 */
#include "tools/Performance.h"

#include <algorithm>
#include <array>

void sortPerformance(Performance& performance)
{
    // stable_sort keeps the input order among messages with the same time that the comparison
    // ties, so a controller placed before a note-on at the same time stays before it.
    std::stable_sort(performance.begin(), performance.end(),
                     [](const juce::MidiMessage& a, const juce::MidiMessage& b)
                     {
                         if (a.getTimeStamp() != b.getTimeStamp())
                             return a.getTimeStamp() < b.getTimeStamp();
                         // This returns true only when a is a note-off and b is not, so two
                         // note-offs at one time compare equal and keep their order.
                         return a.isNoteOff() && !b.isNoteOff();
                     });
}

void releaseHangingNotes(Performance& performance)
{
    constexpr int sustainPedal = 64;
    // Per channel and key: an MPE note is released on its own channel.
    std::array<std::array<bool, 128>, 16> held{};
    // MIDI channels 1 to 16 map to rows 0 to 15. The lambda is only called for note-on and
    // note-off messages.
    const auto heldNote = [&held](const juce::MidiMessage& message) -> bool&
    { return held[static_cast<size_t>(message.getChannel() - 1)][static_cast<size_t>(message.getNoteNumber())]; };
    bool pedalDown = false;
    // Flags do not count: two note-ons of the same key followed by one note-off leave the key
    // released. The pedal state is tracked across all channels together.
    for (const auto& message : performance)
    {
        if (message.isNoteOn())
            heldNote(message) = true;
        else if (message.isNoteOff())
            heldNote(message) = false;
        else if (message.isControllerOfType(sustainPedal))
            pedalDown = message.getControllerValue() >= 64;
    }

    // The time is read before anything is appended. Note-offs are added in channel-then-key order,
    // and any pedal release follows them on channel 1.
    const double end = lastEventTime(performance);
    for (int channel = 1; channel <= 16; ++channel)
        for (int note = 0; note < 128; ++note)
            if (held[static_cast<size_t>(channel - 1)][static_cast<size_t>(note)])
                performance.push_back(juce::MidiMessage::noteOff(channel, note).withTimeStamp(end));
    if (pedalDown)
        performance.push_back(juce::MidiMessage::controllerEvent(1, sustainPedal, 0).withTimeStamp(end));
}

double lastEventTime(const Performance& performance)
{
    return performance.empty() ? 0.0 : performance.back().getTimeStamp();
}

bool containsNotes(const Performance& performance)
{
    return std::any_of(performance.begin(), performance.end(),
                       [](const juce::MidiMessage& message) { return message.isNoteOn(); });
}
