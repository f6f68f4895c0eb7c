#include "tests/fuzz/MidiChecks.h"

#include <gtest/gtest.h>

// The MIDI file fuzzer's corpus, replayed through the same checks in every build: each
// file is refused as a bad input in one line, or reads as notes in playing order that
// are all released and render to finite samples.
TEST(MidiCorpus, EveryFileIsRefusedInOneLineOrPlayable)
{
    const auto folder = juce::File(__FILE__).getParentDirectory().getSiblingFile("fuzz/corpus/midi");
    const auto files = folder.findChildFiles(juce::File::findFiles, false);
    ASSERT_FALSE(files.isEmpty());
    NuboAudioProcessor processor;
    for (const auto& file : files)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE(file.loadFileAsData(bytes));
        EXPECT_EQ(MidiChecks::checkMidiFile(processor, bytes.getData(), bytes.getSize()), "") << file.getFileName();
    }
}
