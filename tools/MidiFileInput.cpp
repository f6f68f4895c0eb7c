#include "tools/MidiFileInput.h"

#include "tools/ToolError.h"

#include <cstring>

namespace
{
[[noreturn]] void failInput(const juce::File& file, const juce::String& problem)
{
    throw ToolError(ExitCode::badInput, file.getFullPathName() + ": " + problem);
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

juce::MidiFile parseMidiFile(const juce::File& file, const juce::MemoryBlock& data)
{
    if (!startsWithMidiHeader(data))
        failInput(file, "not a Standard MIDI File");

    juce::MidiFile midiFile;
    juce::MemoryInputStream stream(data, false);
    int format = -1;
    if (!midiFile.readFrom(stream, false, &format))
        failInput(file, "damaged or truncated MIDI file");
    if (format == 2)
        failInput(file, "MIDI files of format 2 (independent patterns) are not supported");
    return midiFile;
}

Performance mergeTracks(const juce::MidiFile& midiFile)
{
    Performance performance;
    for (int track = 0; track < midiFile.getNumTracks(); ++track)
        for (const auto* holder : *midiFile.getTrack(track))
            if (!holder->message.isMetaEvent() && !holder->message.isSysEx())
                performance.push_back(holder->message);
    sortPerformance(performance);
    releaseHangingNotes(performance);
    return performance;
}
} // namespace

Performance readMidiFile(const juce::File& file)
{
    const auto data = readWholeFile(file);
    auto midiFile = parseMidiFile(file, data);
    midiFile.convertTimestampTicksToSeconds();

    auto performance = mergeTracks(midiFile);
    if (!containsNotes(performance))
        failInput(file, "holds no notes");
    return performance;
}
