#include "tools/DemoPhrase.h"

#include <initializer_list>

namespace
{
constexpr double beatsPerMinute = 108.0;
constexpr double secondsPerBeat = 60.0 / beatsPerMinute;
constexpr int beatsPerBar = 4;
constexpr double strumSeconds = 0.018;
constexpr double legatoOverlapBeats = 0.08;
constexpr int modWheel = 1;

double timeOf(double bar, double beat)
{
    return (bar * beatsPerBar + beat) * secondsPerBeat;
}

void addNote(Performance& performance, int note, double start, double length, int velocity)
{
    performance.push_back(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(velocity)).withTimeStamp(start));
    performance.push_back(juce::MidiMessage::noteOff(1, note).withTimeStamp(start + length));
}

// A chord struck from the bottom up, held for `beats`.
void addChord(Performance& performance, double bar, std::initializer_list<int> notes, double beats, int velocity)
{
    double start = timeOf(bar, 0.0);
    for (int note : notes)
    {
        addNote(performance, note, start, beats * secondsPerBeat - (start - timeOf(bar, 0.0)), velocity);
        start += strumSeconds;
    }
}

struct LineNote
{
    int note;
    double beats;
    bool legato; // overlaps the next note
};

// A melodic line from `bar` on; each note lasts its beats, a legato one reaches
// slightly into the next note, the others leave a short gap.
void addLine(Performance& performance, double bar, std::initializer_list<LineNote> line, int velocity)
{
    double beat = bar * beatsPerBar;
    for (const auto& step : line)
    {
        const double lengthBeats = step.legato ? step.beats + legatoOverlapBeats : step.beats * 0.8;
        addNote(performance, step.note, beat * secondsPerBeat, lengthBeats * secondsPerBeat, velocity);
        beat += step.beats;
    }
}

void addModWheelSwell(Performance& performance, double startBar, double startBeat, double beats)
{
    constexpr int steps = 16;
    for (int i = 0; i <= steps; ++i)
    {
        const double time = timeOf(startBar, startBeat + beats * i / steps);
        const int value = 80 * i / steps;
        performance.push_back(juce::MidiMessage::controllerEvent(1, modWheel, value).withTimeStamp(time));
    }
}

void addChords(Performance& performance)
{
    addChord(performance, 0, { 45, 60, 64, 67 }, 3.6, 70); // A minor 7
    addChord(performance, 1, { 41, 57, 60, 64 }, 3.6, 66); // F major 7
    addChord(performance, 2, { 43, 59, 62, 65 }, 3.8, 72); // G 7
}

void addBassLine(Performance& performance)
{
    addLine(performance, 3,
            { { 45, 0.5, true },
              { 57, 0.5, true },
              { 45, 0.5, false },
              { 45, 0.5, true },
              { 52, 0.5, true },
              { 55, 0.5, true },
              { 57, 0.5, false },
              { 52, 0.5, true },
              { 41, 0.5, true },
              { 53, 0.5, true },
              { 41, 0.5, false },
              { 41, 0.5, true },
              { 48, 0.5, true },
              { 53, 0.5, true },
              { 55, 1.0, false } },
            100);
}

void addLeadLine(Performance& performance)
{
    addLine(performance, 5,
            { { 76, 1.0, true },
              { 79, 0.5, true },
              { 81, 0.5, true },
              { 79, 0.5, false },
              { 76, 0.5, true },
              { 74, 1.0, false },
              { 72, 0.5, true },
              { 74, 0.5, true },
              { 76, 1.0, true },
              { 69, 1.0, true },
              { 72, 0.5, true },
              { 71, 0.5, false },
              { 71, 0.5, true },
              { 79, 0.5, true },
              { 76, 3.0, false } },
            96);
    addModWheelSwell(performance, 7, 1.5, 2.4);
    performance.push_back(juce::MidiMessage::controllerEvent(1, modWheel, 0).withTimeStamp(timeOf(8, 0.0)));
}
} // namespace

Performance makeDemoPhrase()
{
    Performance performance;
    addChords(performance);
    addBassLine(performance);
    addLeadLine(performance);
    addChord(performance, 8, { 45, 60, 64, 71 }, 4.0, 68); // A minor add 9, to close
    sortPerformance(performance);
    return performance;
}
