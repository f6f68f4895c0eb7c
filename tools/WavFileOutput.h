#pragma once

#include "tools/AtomicOutputFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

// Writes audio as a WAV file (16 or 24-bit integer, or 32-bit float) into an
// atomic output file; close() completes the header, the caller then commits.
// Throws ToolError (cannotWrite) when a write fails.
class WavFileOutput
{
public:
    WavFileOutput(AtomicOutputFile& file, double sampleRate, int numChannels, int bitsPerSample);

    void write(const juce::AudioBuffer<float>& audio, int numFrames);
    void close();

private:
    AtomicOutputFile& file;
    std::unique_ptr<juce::AudioFormatWriter> writer;
};
