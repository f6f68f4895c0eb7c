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

// Notes with long silences between them and the LFO on the filter: the blocks between
// them take the engine's short way for silence, and every note after one must still
// sound as recorded from the build before that short way existed (the LFO and the
// cutoff smoother keep their course).
TEST(GoldenRender, NotesAfterLongSilencesSoundExactlyAsBefore)
{
    Performance performance;
    const auto play = [&performance](int note, double start, double length)
    {
        performance.push_back(juce::MidiMessage::noteOn(1, note, juce::uint8{ 100 }).withTimeStamp(start));
        performance.push_back(juce::MidiMessage::noteOff(1, note).withTimeStamp(start + length));
    };
    play(60, 0.0, 0.5);
    play(64, 3.5, 1.0);
    play(67, 6.0, 0.25);
    play(48, 9.375, 0.5);

    RenderSettings settings;
    settings.blockSize = 37;
    const auto rendered =
        renderWithSound(performance, {}, { "filterLFO=100", "envRelease=0", "lfoRate=0.7" }, settings);
    EXPECT_EQ(checksum(rendered.audio), "0x0e635189d2533168");
}
