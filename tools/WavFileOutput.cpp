/*
 * Wraps a JUCE WAV writer around a stream borrowed from an atomic output file. The constructor
 * picks the format and hands the stream over, write appends frames, and close destroys the writer
 * so that it finishes the header.
 */
#include "tools/WavFileOutput.h"

#include "tools/ToolError.h"

WavFileOutput::WavFileOutput(AtomicOutputFile& output, double sampleRate, int numChannels, int bitsPerSample)
    : file(output)
{
    juce::WavAudioFormat format;
    auto stream = file.createBorrowedStream();
    writer.reset(
        format.createWriterFor(stream.get(), sampleRate, static_cast<unsigned int>(numChannels), bitsPerSample, {}, 0));
    if (writer == nullptr)
        throw ToolError(ExitCode::cannotWrite, "cannot write " + file.getTarget().getFullPathName() +
                                                   ": no WAV writer for " + juce::String(bitsPerSample) + " bits");
    // Ownership is released only after the nullptr check, so on the throw path the stream is still
    // held by `stream`.
    stream.release(); // the writer owns it now
}

void WavFileOutput::write(const juce::AudioBuffer<float>& audio, int numFrames)
{
    if (!writer->writeFromAudioSampleBuffer(audio, 0, numFrames))
        throw ToolError(ExitCode::cannotWrite,
                        "cannot write " + file.getTarget().getFullPathName() + ": writing the audio failed");
}

void WavFileOutput::close()
{
    writer.reset();
}
