#include "tests/fuzz/FuzzChecks.h"
#include "tests/fuzz/ReaderChecks.h"
#include "tests/fuzz/ReaderParts.h"

#include <gtest/gtest.h>

// The fuzzers' corpus of state blocks and preset files, replayed through the same checks
// in every build: each input either changes nothing or loads as a whole, usable tree,
// through the processor and through the readers on their own.
namespace
{
juce::Array<juce::File> corpus(const char* name)
{
    const auto folder = juce::File(__FILE__).getParentDirectory().getSiblingFile("fuzz/corpus").getChildFile(name);
    return folder.findChildFiles(juce::File::findFiles, false);
}

juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE(file.loadFileAsData(bytes)) << file.getFileName();
    return bytes;
}
} // namespace

TEST(StateCorpus, EveryStateBlockChangesNothingOrRestoresWhole)
{
    NuboAudioProcessor processor;
    const auto files = corpus("state");
    ASSERT_FALSE(files.isEmpty());
    for (const auto& file : files)
    {
        juce::MemoryBlock block;
        ASSERT_TRUE(file.loadFileAsData(block));
        EXPECT_EQ(FuzzChecks::checkStateBlock(processor, block.getData(), block.getSize()), "") << file.getFileName();
    }
}

TEST(StateCorpus, EveryPresetFileChangesNothingOrLoadsWhole)
{
    NuboAudioProcessor processor;
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("nubo-corpus", "", false);
    {
        Service::PresetManager presets(processor.apvts, processor.factoryPresets, folder);
        const auto files = corpus("preset");
        ASSERT_FALSE(files.isEmpty());
        for (const auto& file : files)
        {
            juce::MemoryBlock bytes;
            ASSERT_TRUE(file.loadFileAsData(bytes));
            EXPECT_EQ(FuzzChecks::checkPresetFile(processor, presets, bytes.getData(), bytes.getSize()), "")
                << file.getFileName();
        }
    }
    folder.deleteRecursively();
}

TEST(StateCorpus, EveryInputIsRefusedOrReadsBackToItselfThroughTheReaders)
{
    NuboAudioProcessor processor;
    for (const auto& file : corpus("state"))
    {
        const auto bytes = bytesOf(file);
        EXPECT_EQ(ReaderChecks::checkStateBlock(processor.getStateParts(), bytes.getData(), bytes.getSize()), "")
            << file.getFileName();
    }
    for (const auto& file : corpus("preset"))
    {
        const auto bytes = bytesOf(file);
        EXPECT_EQ(ReaderChecks::checkPresetFile(bytes.getData(), bytes.getSize()), "") << file.getFileName();
    }
}

// The readers' fuzz target restores the parts without a processor: it must hold every part
// the processor saves, in the same order.
TEST(StateCorpus, TheReadersTargetHoldsEveryStatePart)
{
    NuboAudioProcessor processor;
    ReaderParts readerParts;
    std::vector<juce::Identifier> processorTags, readerTags;
    for (const auto* part : processor.getStateParts())
        processorTags.push_back(part->getStateTag());
    for (const auto* part : readerParts.get())
        readerTags.push_back(part->getStateTag());
    EXPECT_EQ(readerTags, processorTags);
}
