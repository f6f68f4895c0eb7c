#include "RenderTestSupport.h"

#include "tests/support/SampleChecksum.h"
#include "tools/DemoPhrase.h"

#include <gtest/gtest.h>

namespace
{
std::string checksum(const juce::AudioBuffer<float>& audio)
{
    SampleChecksum sum;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        sum.add(audio.getReadPointer(channel), static_cast<std::size_t>(audio.getNumSamples()));
    return sum.text();
}

struct GoldenRender
{
    int presetNumber; // as nubo-render -p takes it
    int frames;
    const char* checksum;
};

// `nubo-render --demo -p N` with its default settings, as first recorded: every sample
// must stay exactly what it was.
const GoldenRender goldenDemoRenders[]{
    { 1, 999824, "0x9567a8854c175842" },  { 2, 1053440, "0x8c638486b86dfbdf" }, { 3, 997465, "0x3acbcc222a532002" },
    { 4, 1176011, "0xd3968132b41acf78" }, { 5, 991285, "0xab0b05609b7fd05e" },  { 6, 1030660, "0x6e4808566ed728c3" },
    { 7, 1045794, "0x195224ebe1c846a9" }, { 8, 1000949, "0x204244de65f4f1ed" }, { 9, 1323949, "0x7e18d2270cddfdae" },
    { 10, 993283, "0xe33c06e002b2ad49" },
};
} // namespace

TEST(GoldenRender, TheDemoSoundsExactlyAsBeforeWithEveryFactoryPreset)
{
    const auto demo = makeDemoPhrase();
    for (const auto& golden : goldenDemoRenders)
    {
        const auto rendered = renderWithSound(demo, juce::String(golden.presetNumber));
        EXPECT_EQ(rendered.audio.getNumSamples(), golden.frames) << "preset " << golden.presetNumber;
        EXPECT_EQ(checksum(rendered.audio), golden.checksum) << "preset " << golden.presetNumber;
    }
}
