/*
 * Builds the demo performance on MIDI channel 1. A PhraseWriter fixed to one tempo appends the
 * chord bars, the bass line, the lead line with its mod-wheel swell and a closing chord to one
 * Performance. Times are beat positions multiplied by 60/bpm, except the strum offsets, which are
 * in plain seconds. Each note-off is pushed right after its note-on and the parts are appended one
 * after another, so the events are out of time order until write() hands them to sortPerformance.
 */
#include "tools/DemoPhrase.h"

#include <initializer_list>

namespace
{
constexpr int beatsPerBar = 4;
// Fixed in seconds, not beats, so a four-note strum spans 3 × 0.018 = 0.054 s at any tempo.
constexpr double strumSeconds = 0.018;
// At 108 BPM, 0.08 beats is 0.08 × 0.556 ≈ 0.044 s of overlap.
constexpr double legatoOverlapBeats = 0.08;
// Controller 1 is the modulation wheel in MIDI.
constexpr int modWheel = 1;

void addNote(Performance& performance, int note, double start, double length, int velocity)
{
    performance.push_back(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(velocity)).withTimeStamp(start));
    performance.push_back(juce::MidiMessage::noteOff(1, note).withTimeStamp(start + length));
}

struct LineNote
{
    int note;
    double beats;
    bool legato; // overlaps the next note
};

// Writes the phrase's parts at a tempo; the strum stays the same length at any tempo.
class PhraseWriter
{
public:
    // At 108 BPM this is 60 / 108 ≈ 0.556 s per beat.
    explicit PhraseWriter(double bpm) : secondsPerBeat(60.0 / bpm) {}

    Performance write();

private:
    // For example, bar 2 beat 0 at 108 BPM is (2 × 4 + 0) × 0.556 ≈ 4.44 s.
    double timeOf(double bar, double beat) const { return (bar * beatsPerBar + beat) * secondsPerBeat; }
    void addChord(double bar, std::initializer_list<int> notes, double beats, int velocity);
    void addLine(double bar, std::initializer_list<LineNote> line, int velocity);
    void addModWheelSwell(double startBar, double startBeat, double beats);
    void addChords();
    void addBassLine();
    void addLeadLine();

    const double secondsPerBeat;
    Performance performance;
};

// A chord struck from the bottom up, held for `beats`.
void PhraseWriter::addChord(double bar, std::initializer_list<int> notes, double beats, int velocity)
{
    double start = timeOf(bar, 0.0);
    for (int note : notes)
    {
        // Each later note starts strumSeconds later and is shortened by the same amount, so all
        // notes end together `beats` after the bar's start. For example, 3.6 beats at 108 BPM is
        // 2.0 s, and the fourth note starts at 0.054 s and lasts 1.946 s.
        addNote(performance, note, start, beats * secondsPerBeat - (start - timeOf(bar, 0.0)), velocity);
        start += strumSeconds;
    }
}

// A melodic line from `bar` on; each note lasts its beats, a legato one reaches
// slightly into the next note, the others leave a short gap.
void PhraseWriter::addLine(double bar, std::initializer_list<LineNote> line, int velocity)
{
    double beat = bar * beatsPerBar;
    for (const auto& step : line)
    {
        // A legato half beat lasts 0.58 beats and so overlaps the next note's start; a detached
        // half beat lasts 0.4 beats and leaves a 0.1-beat gap.
        const double lengthBeats = step.legato ? step.beats + legatoOverlapBeats : step.beats * 0.8;
        addNote(performance, step.note, beat * secondsPerBeat, lengthBeats * secondsPerBeat, velocity);
        beat += step.beats;
    }
}

void PhraseWriter::addModWheelSwell(double startBar, double startBeat, double beats)
{
    constexpr int steps = 16;
    // Seventeen events, for i = 0 to 16, spread evenly over `beats` and raise the wheel from 0 to
    // 80 in steps of 5.
    for (int i = 0; i <= steps; ++i)
    {
        const double time = timeOf(startBar, startBeat + beats * i / steps);
        const int value = 80 * i / steps;
        performance.push_back(juce::MidiMessage::controllerEvent(1, modWheel, value).withTimeStamp(time));
    }
}

void PhraseWriter::addChords()
{
    addChord(0, { 45, 60, 64, 67 }, 3.6, 70); // A minor 7
    addChord(1, { 41, 57, 60, 64 }, 3.6, 66); // F major 7
    addChord(2, { 43, 59, 62, 65 }, 3.8, 72); // G 7
}

void PhraseWriter::addBassLine()
{
    addLine(3,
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

void PhraseWriter::addLeadLine()
{
    addLine(5,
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
    // The last lead note starts at bar 7 beat 1, so the swell begins half a beat into it.
    addModWheelSwell(7, 1.5, 2.4);
    // Puts the wheel back to 0 at bar 8, where the closing chord starts.
    performance.push_back(juce::MidiMessage::controllerEvent(1, modWheel, 0).withTimeStamp(timeOf(8, 0.0)));
}

Performance PhraseWriter::write()
{
    addChords();
    addBassLine();
    addLeadLine();
    addChord(8, { 45, 60, 64, 71 }, 4.0, 68); // A minor add 9, to close
    sortPerformance(performance);
    return performance;
}
} // namespace

Performance makeDemoPhrase(double bpm)
{
    return PhraseWriter(bpm).write();
}
