#include "RenderTestSupport.h"
#include "SignalAnalysis.h"

#include "tools/RenderTool.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
juce::File fixture(const char* name)
{
    return juce::File(NUBO_RENDER_FIXTURES).getChildFile(name);
}

// Renders with the tool, as a user would, into a WAV file read back.
juce::AudioBuffer<float> renderTool(const juce::File& midiFile, const juce::StringArray& options)
{
    const juce::TemporaryFile wav(".wav");
    juce::StringArray arguments{ midiFile.getFullPathName(), "-q", "-b", "32", "-o", wav.getFile().getFullPathName() };
    arguments.addArray(options);
    std::ostringstream out, err;
    ToolConsole console{ out, err, false, nullptr };
    EXPECT_EQ(runRenderTool(arguments, console), 0) << err.str();
    return readWav(wav.getFile()).audio;
}

constexpr double sampleRate = 48000.0;
} // namespace

TEST(TempoRender, TheRenderIsTheSameAtEveryBlockSizeWithTheArpeggiatorAndTheLfoSyncedAcrossATempoChange)
{
    const juce::StringArray sound{ "-s",     "filterLFO=80",  "-s", "lfoWaveform=Square", "--lfo-sync", "1/8t", "--arp",
                                   "updown", "--arp-octaves", "3",  "--arp-rate",         "1/16t" };
    const auto reference = renderTool(fixture("tempo-change-chord.mid"), sound);
    ASSERT_GT(reference.getNumSamples(), 0);
    for (const char* blockSize : { "1", "64", "256", "4096" })
    {
        auto options = sound;
        options.addArray({ "--block-size", blockSize });
        EXPECT_TRUE(sameSamples(renderTool(fixture("tempo-change-chord.mid"), options), reference))
            << "block size " << blockSize;
    }
}
