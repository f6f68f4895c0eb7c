/*
 * Turns the bytes of a MIDI file into a time-sorted performance and a tempo map. readSong drives
 * the path: it checks the header, parses with JUCE and converts ticks to seconds. It gathers
 * set-tempo events for tick-timed files, merges the tracks without meta and sysex events and
 * retimes them to a given tempo. It then checks for finite times and 7-bit data bytes, sorts,
 * releases held notes, and refuses a file with no notes. Every refusal throws ToolError with the
 * file name first.
 */
#include "tools/MidiFileInput.h"

#include "tools/ToolError.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
[[noreturn]] void failInput(const juce::String& name, const juce::String& problem)
{
    throw ToolError(ExitCode::badInput, name + ": " + problem);
}

[[noreturn]] void failInput(const juce::File& file, const juce::String& problem)
{
    failInput(file.getFullPathName(), problem);
}

juce::MemoryBlock readWholeFile(const juce::File& file)
{
    if (file.isDirectory())
        failInput(file, "is a folder, not a MIDI file");
    if (!file.existsAsFile())
        failInput(file, "no such file");

    juce::MemoryBlock data;
    if (!file.loadFileAsData(data))
        failInput(file, "cannot be read");
    return data;
}

bool startsWithMidiHeader(const juce::MemoryBlock& data)
{
    // JUCE also accepts a MIDI file wrapped in a RIFF container.
    const auto startsWith = [&data](const char* tag)
    { return data.getSize() >= 4 && std::memcmp(data.getData(), tag, 4) == 0; };
    return startsWith("MThd") || startsWith("RIFF");
}

juce::MidiFile parseMidiFile(const juce::String& name, const juce::MemoryBlock& data)
{
    if (!startsWithMidiHeader(data))
        failInput(name, "not a Standard MIDI File");

    juce::MidiFile midiFile;
    juce::MemoryInputStream stream(data, false);
    // Stays -1 unless readFrom reports the file's format.
    int format = -1;
    // Passing false asks JUCE not to add matching note-offs; held notes are released later by
    // releaseHangingNotes.
    if (!midiFile.readFrom(stream, false, &format))
        failInput(name, "damaged or truncated MIDI file");
    if (format == 2)
        failInput(name, "MIDI files of format 2 (independent patterns) are not supported");
    return midiFile;
}

// The framework divides by the frames and subframes of an SMPTE division unchecked.
bool hasFiniteTimes(const Performance& performance)
{
    return std::all_of(performance.begin(), performance.end(),
                       [](const juce::MidiMessage& message) { return std::isfinite(message.getTimeStamp()); });
}

// The framework's reader takes whatever bytes follow a status byte as its data, so a damaged
// file can give a note number or controller value above 127, which no MIDI message holds.
bool hasMidiDataBytes(const Performance& performance)
{
    return std::all_of(performance.begin(), performance.end(),
                       [](const juce::MidiMessage& message)
                       {
                           const auto* bytes = message.getRawData();
                           return std::all_of(bytes + 1, bytes + message.getRawDataSize(),
                                              [](juce::uint8 byte) { return byte < 0x80; });
                       });
}

// Tempo events count only in a file timed in ticks per quarter note.
bool timesByTempo(const juce::MidiFile& midiFile)
{
    // JUCE reports ticks per quarter note as a positive value and SMPTE timing as a negative one.
    return midiFile.getTimeFormat() > 0;
}

// The set-tempo events of a file timed in ticks, at their times.
juce::MidiMessageSequence tempoEventsOf(const juce::MidiFile& midiFile)
{
    juce::MidiMessageSequence tempoEvents;
    if (timesByTempo(midiFile))
        midiFile.findAllTempoEvents(tempoEvents);
    return tempoEvents;
}

TempoMap tempoMapOf(const juce::MidiMessageSequence& tempoEvents)
{
    TempoMap tempoMap(TempoMap::standardTempo);
    for (const auto* holder : tempoEvents)
        tempoMap.addChange(holder->message.getTimeStamp(), 60.0 / holder->message.getTempoSecondsPerQuarterNote());
    return tempoMap;
}

// Times the events of a file without tempo events, read at the standard's 120 BPM, at `bpm`.
void retime(Performance& performance, double bpm)
{
    for (auto& message : performance)
        message.setTimeStamp(message.getTimeStamp() * TempoMap::standardTempo / bpm);
}

Performance mergeTracks(const juce::MidiFile& midiFile)
{
    Performance performance;
    for (int track = 0; track < midiFile.getNumTracks(); ++track)
        for (const auto* holder : *midiFile.getTrack(track))
            if (!holder->message.isMetaEvent() && !holder->message.isSysEx())
                performance.push_back(holder->message);
    return performance;
}

MidiSong readSong(const juce::MemoryBlock& data, const juce::String& name, std::optional<double> tempo)
{
    auto midiFile = parseMidiFile(name, data);
    midiFile.convertTimestampTicksToSeconds();
    const auto tempoEvents = tempoEventsOf(midiFile);
    // This is false for SMPTE-timed files too, because tempoEventsOf returns nothing for them.
    const bool ownTempo = tempoEvents.getNumEvents() > 0;
    if (ownTempo && tempo)
        throw ToolError(ExitCode::usage,
                        "--tempo: " + name + " has a tempo map of its own; --tempo is for files without one");

    auto performance = mergeTracks(midiFile);
    // Only tick-timed files are retimed; an SMPTE-timed file keeps its times and only its tempo
    // map takes the given tempo.
    if (tempo && timesByTempo(midiFile))
        retime(performance, *tempo);
    // These checks run on the merged events before sorting and releasing.
    if (!hasFiniteTimes(performance))
        failInput(name, "damaged timing: its SMPTE time division is zero");
    if (!hasMidiDataBytes(performance))
        failInput(name, "damaged: a channel message holds a data byte above 127");
    sortPerformance(performance);
    releaseHangingNotes(performance);
    if (!containsNotes(performance))
        failInput(name, "holds no notes");
    // Without a tempo of its own, the file gets a constant map at the given tempo, or at 120 when
    // none is given.
    return { performance, ownTempo ? tempoMapOf(tempoEvents) : TempoMap(tempo.value_or(TempoMap::standardTempo)) };
}
} // namespace

Performance readMidiData(const juce::MemoryBlock& data, const juce::String& name)
{
    // No tempo is given, so a file without set-tempo events is timed at 120 BPM.
    return readSong(data, name, std::nullopt).performance;
}

Performance readMidiFile(const juce::File& file)
{
    return readMidiSong(file).performance;
}

MidiSong readMidiSong(const juce::File& file, std::optional<double> tempo)
{
    return readSong(readWholeFile(file), file.getFullPathName(), tempo);
}
