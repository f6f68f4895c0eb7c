#pragma once

#include "tools/MidiFileInput.h"
#include "tools/OfflineRenderer.h"
#include "tools/ToolError.h"

#include <algorithm>
#include <array>
#include <cmath>

// What nubo-render must make of any bytes given as a MIDI file: a refusal as a bad input
// in one line (exit 3), or a performance of notes in playing order at finite times with
// every note released, which renders to finite samples. The fuzzer and the corpus replay
// test share the check; it returns what went wrong, or an empty string.
namespace MidiChecks
{
inline juce::String problemOfPerformance(const Performance& performance)
{
    if (!containsNotes(performance))
        return "a performance without notes was accepted";
    std::array<std::array<bool, 128>, 17> held{}; // by channel and note
    double previous = 0.0;
    for (const auto& message : performance)
    {
        const double time = message.getTimeStamp();
        if (!std::isfinite(time) || time < previous)
            return "an event at " + juce::String(time) + " s follows one at " + juce::String(previous) + " s";
        previous = time;
        if (message.isMetaEvent() || message.isSysEx())
            return "a meta or system exclusive event was kept";
        const auto* bytes = message.getRawData();
        if (std::any_of(bytes + 1, bytes + message.getRawDataSize(), [](juce::uint8 byte) { return byte >= 0x80; }))
            return "a data byte above 127 was kept";
        if (message.isNoteOnOrOff())
            held[static_cast<size_t>(message.getChannel())][static_cast<size_t>(message.getNoteNumber())] =
                message.isNoteOn();
    }
    for (const auto& notes : held)
        for (size_t note = 0; note < notes.size(); ++note)
            if (notes[note])
                return "note " + juce::String(static_cast<int>(note)) + " is never released";
    return {};
}

// Renders the start of a performance, as nubo-render would, into a sink that checks it.
inline juce::String problemOfRendering(NuboAudioProcessor& processor, const Performance& performance)
{
    RenderSettings settings;
    settings.maxSeconds = 0.02;
    bool finite = true;
    renderPerformance(processor, performance, settings,
                      [&finite](const juce::AudioBuffer<float>& audio, int numFrames)
                      {
                          for (int channel = 0; channel < audio.getNumChannels(); ++channel)
                              for (int i = 0; i < numFrames; ++i)
                                  finite = finite && std::isfinite(audio.getSample(channel, i));
                      },
                      {});
    return finite ? juce::String() : "the render is not finite";
}

inline juce::String checkMidiFile(NuboAudioProcessor& processor, const void* data, size_t size)
{
    Performance performance;
    try
    {
        performance = readMidiData(juce::MemoryBlock(data, size), "fuzz.mid");
    }
    catch (const ToolError& error)
    {
        const juce::String message(error.what());
        if (error.code != ExitCode::badInput)
            return "refused with exit code " + juce::String(static_cast<int>(error.code));
        if (!message.startsWith("fuzz.mid: ") || message.containsAnyOf("\r\n"))
            return "a refusal that is not one line about the file: " + message;
        return {};
    }
    if (const auto problem = problemOfPerformance(performance); problem.isNotEmpty())
        return problem;
    return problemOfRendering(processor, performance);
}
} // namespace MidiChecks
