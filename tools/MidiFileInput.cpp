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
    int format = -1;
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

Performance mergeTracks(const juce::MidiFile& midiFile)
{
    Performance performance;
    for (int track = 0; track < midiFile.getNumTracks(); ++track)
        for (const auto* holder : *midiFile.getTrack(track))
            if (!holder->message.isMetaEvent() && !holder->message.isSysEx())
                performance.push_back(holder->message);
    return performance;
}
} // namespace

Performance readMidiData(const juce::MemoryBlock& data, const juce::String& name)
{
    auto midiFile = parseMidiFile(name, data);
    midiFile.convertTimestampTicksToSeconds();

    auto performance = mergeTracks(midiFile);
    if (!hasFiniteTimes(performance))
        failInput(name, "damaged timing: its SMPTE time division is zero");
    if (!hasMidiDataBytes(performance))
        failInput(name, "damaged: a channel message holds a data byte above 127");
    sortPerformance(performance);
    releaseHangingNotes(performance);
    if (!containsNotes(performance))
        failInput(name, "holds no notes");
    return performance;
}

Performance readMidiFile(const juce::File& file)
{
    return readMidiData(readWholeFile(file), file.getFullPathName());
}
