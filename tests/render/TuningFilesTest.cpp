/*
 * Tests Scala files loaded through loadTuningFiles. A 19-step equal scale must move the rendered
 * pitches and survive a save and reload of the processor's state. A malformed file must be refused
 * with its path and reason, and the tuning must stay standard. ScalaFiles writes both files into a
 * temporary folder and deletes the folder afterwards.
 */
#include "RenderTestSupport.h"
#include "SignalAnalysis.h"

#include "tools/MidiFileInput.h"
#include "tools/PresetSelection.h"
#include "tools/ToolError.h"
#include "tools/TuningFiles.h"

#include <gtest/gtest.h>

namespace
{
struct ScalaFiles
{
    // It only supplies a unique path. folder, which is declared after it, turns that path into a
    // directory, and the initializers depend on this order.
    juce::TemporaryFile folderName;
    juce::File folder = folderName.getFile();
    juce::File scale = folder.getChildFile("19.scl");
    juce::File bad = folder.getChildFile("bad.scl");

    ScalaFiles()
    {
        folder.createDirectory();
        juce::String text = "19 equal steps\n19\n";
        for (int step = 1; step <= 19; ++step)
            text << juce::String(1200.0 * step / 19.0, 6) << "\n";
        scale.replaceWithText(text);
        // It declares two notes but lists only 3/2, which is the reason the refusal test expects.
        bad.replaceWithText("bad\n2\n3/2\n");
    }

    ~ScalaFiles() { folder.deleteRecursively(); }
};
} // namespace

// In 19 equal steps from A4 the fixture's notes move far from their usual pitches.
TEST(TuningFiles, AScalePlaysInTheRenderAndTravelsInTheSavedState)
{
    const ScalaFiles files;
    const auto notes = readMidiFile(notesFixture());
    RenderSettings settings;
    settings.sampleRate = 48000.0;

    NuboAudioProcessor processor;
    selectPreset(processor, "Init");
    loadTuningFiles(processor, files.scale, {});
    juce::MemoryBlock state;
    // The state is captured before the render, and the last check renders again from it and needs
    // identical samples.
    processor.getStateInformation(state);
    const auto tuned = renderToMemory(processor, notes, settings);

    const auto mono = mixToMono(tuned.audio);
    // The frequency a given number of 19-equal steps from A4; step(7) = 440 × 2^(7/19) ≈ 568 Hz.
    const auto step = [](int degrees) { return 440.0 * std::exp2(degrees / 19.0); };
    const std::vector<std::pair<double, double>> expected{
        { 0.0, 440.0 }, { 1.0, step(7) }, { 3.0, step(-12) }, { 5.0, step(-5) }
    };
    for (const auto& [time, frequency] : expected)
    {
        const double pitch = estimatePitch(mono, time + 0.05, 0.1, settings.sampleRate);
        EXPECT_NEAR(centsBetween(pitch, frequency), 0.0, 15.0) << "at " << time << " s: " << pitch << " Hz";
    }

    const juce::TemporaryFile stateFile(".state");
    ASSERT_TRUE(stateFile.getFile().replaceWithData(state.getData(), state.getSize()));
    EXPECT_TRUE(
        sameSamples(renderWithSound(notes, stateFile.getFile().getFullPathName(), {}, settings).audio, tuned.audio));
}

TEST(TuningFiles, ARefusedFileNamesItselfAndWhy)
{
    const ScalaFiles files;
    NuboAudioProcessor processor;
    try
    {
        loadTuningFiles(processor, files.bad, {});
        FAIL() << "the file was accepted";
    }
    catch (const ToolError& error)
    {
        EXPECT_EQ(error.code, ExitCode::badInput);
        EXPECT_EQ(juce::String(error.what()),
                  files.bad.getFullPathName() + ": the scale has 2 notes but lists 1 pitches");
    }
    // A refused file must leave the processor's tuning untouched.
    EXPECT_TRUE(processor.microtuning.isStandard());
}
