#include "tools/Performance.h"

#include <algorithm>
#include <array>

void sortPerformance(Performance& performance)
{
    std::stable_sort(performance.begin(), performance.end(),
                     [](const juce::MidiMessage& a, const juce::MidiMessage& b)
                     {
                         if (a.getTimeStamp() != b.getTimeStamp())
                             return a.getTimeStamp() < b.getTimeStamp();
                         return a.isNoteOff() && !b.isNoteOff();
                     });
}

void releaseHangingNotes(Performance& performance)
{
    constexpr int sustainPedal = 64;
    std::array<bool, 128> held{};
    bool pedalDown = false;
    for (const auto& message : performance)
    {
        if (message.isNoteOn())
            held[static_cast<size_t>(message.getNoteNumber())] = true;
        else if (message.isNoteOff())
            held[static_cast<size_t>(message.getNoteNumber())] = false;
        else if (message.isControllerOfType(sustainPedal))
            pedalDown = message.getControllerValue() >= 64;
    }

    const double end = lastEventTime(performance);
    for (int note = 0; note < 128; ++note)
        if (held[static_cast<size_t>(note)])
            performance.push_back(juce::MidiMessage::noteOff(1, note).withTimeStamp(end));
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
