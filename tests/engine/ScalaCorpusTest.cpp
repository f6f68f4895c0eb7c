#include "tests/fuzz/ScalaChecks.h"

#include <gtest/gtest.h>

// The Scala fuzzer's corpus, replayed through the same checks in every build: each file
// is refused in one line or gives a playable tuning.
TEST(ScalaCorpus, EveryFileIsRefusedInOneLineOrPlayable)
{
    const auto folder = juce::File(__FILE__).getParentDirectory().getSiblingFile("fuzz/corpus/scala");
    const auto files = folder.findChildFiles(juce::File::findFiles, false);
    ASSERT_FALSE(files.isEmpty());
    for (const auto& file : files)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE(file.loadFileAsData(bytes));
        EXPECT_EQ(ScalaChecks::checkScalaFile(bytes.getData(), bytes.getSize()), "") << file.getFileName();
    }
}
