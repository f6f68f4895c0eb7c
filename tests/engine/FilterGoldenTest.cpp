/*
 * Golden tests for the filter: each patch or automation plays the same chord sequence for 120
 * blocks, and the stereo render is reduced to a checksum that must equal a stored value.
 * filterPatch fixes every setting but type, resonance and drive, playChords feeds notes and
 * parameter changes block by block, and checksum first checks that the render is audible but below
 * full scale.
 */
#include "EngineTestSupport.h"

#include "tests/support/SampleChecksum.h"

#include <gtest/gtest.h>

#include <functional>

using namespace EngineTest;

namespace
{
constexpr float rate = 48000.0f;
constexpr int blockSize = 256;
// 120 blocks of 256 samples is 30720 samples, 0.64 s at 48 kHz.
constexpr int blocks = 120;

std::string checksum(const Stereo& out)
{
    // A render that went silent (or was guarded to silence) would prove nothing.
    const auto loudest =
        std::max_element(out.left.begin(), out.left.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
    // Only the left channel is checked for level; both channels go into the checksum.
    EXPECT_GT(std::abs(*loudest), 0.001f);
    EXPECT_LT(std::abs(*loudest), 1.0f);

    SampleChecksum sum;
    sum.add(out.left);
    sum.add(out.right);
    return sum.text();
}

// Low enough that no stretch reaches the output guard, so every filter sample shows.
constexpr float quietOutput = -24.0f;

Param::Values filterPatch(int type, float resonance, float drive)
{
    // Every golden case shares these settings, so only type, resonance and drive tell the stored
    // checksums apart.
    return patch({ { Param::filterType, static_cast<float>(type) },
                   { Param::filterReso, resonance },
                   { Param::driveAmount, drive },
                   { Param::filterFreq, 60.0f },
                   { Param::filterEnv, 70.0f },
                   { Param::filterLFO, 40.0f },
                   { Param::lfoRate, 0.7f },
                   { Param::noise, 40.0f },
                   { Param::envRelease, 20.0f },
                   { Param::outputLevel, quietOutput } });
}

// Eight voices starting one after another, some released while others still sound, with
// blocks split at events the way the processor splits them. `automate` may change the
// parameters before any block.
Stereo playChords(SynthEngine& engine, Param::Values values,
                  const std::function<void(Param::Values&, int block)>& automate)
{
    Stereo out{ std::vector<float>(blocks * blockSize), std::vector<float>(blocks * blockSize) };
    for (int block = 0; block < blocks; ++block)
    {
        automate(values, block);
        engine.applyParameters(values, rate);
        const int start = block * blockSize;
        float* left = out.left.data() + start;
        float* right = out.right.data() + start;
        // In blocks 0 to 7 a note starts at sample 31 * block + 1 after a render up to that point,
        // so block 0 splits at sample 1 and block 7 at 218; the two renders always fill 256
        // samples. Notes run 40, 47, ... 89 and velocities 40, 51, ... 117.
        if (block < 8)
        {
            engine.render(left, right, 31 * block + 1);
            engine.noteOn(40 + 7 * block, 40 + 11 * block);
            engine.render(left + 31 * block + 1, right + 31 * block + 1, blockSize - 31 * block - 1);
            continue;
        }
        // Blocks 10, 30, 50, 70, 90 and 110 release notes 40, 47, 54, 61, 68 and 75, the notes
        // started in blocks 0 to 5.
        if (block % 20 == 10)
            engine.noteOff(40 + 7 * ((block / 20) % 8));
        // Controller 123, the MIDI all-notes-off message, comes while notes 82 and 89 from blocks
        // 6 and 7 have had no note-off of their own.
        if (block == 95)
            engine.controller(123, 0);
        engine.render(left, right, blockSize);
    }
    return out;
}

// One stored checksum per filter setting: types 0 to 2 crossed with resonance and drive at 0, 50
// and 100, 27 entries in all.
struct GoldenPatch
{
    int type;
    float resonance, drive;
    const char* checksum;
};

// Renders as they were with the framework's ladder filter stepped voice by voice.
const GoldenPatch goldenPatches[]{
    { 0, 0.0f, 0.0f, "0xfa6d633d9c52947d" },     { 0, 0.0f, 50.0f, "0xd356f4cfca6ddc5d" },
    { 0, 0.0f, 100.0f, "0x9ac9852e970ffadb" },   { 0, 50.0f, 0.0f, "0xde5c52361b739efd" },
    { 0, 50.0f, 50.0f, "0x0514e84850b38aae" },   { 0, 50.0f, 100.0f, "0x22fe1c795e40f204" },
    { 0, 100.0f, 0.0f, "0xd568054d54337488" },   { 0, 100.0f, 50.0f, "0x5e08309d137375c5" },
    { 0, 100.0f, 100.0f, "0xcdb6f60a425c294a" }, { 1, 0.0f, 0.0f, "0x12264b4311505e75" },
    { 1, 0.0f, 50.0f, "0xb2088358928670f1" },    { 1, 0.0f, 100.0f, "0x7134fefd16baa21f" },
    { 1, 50.0f, 0.0f, "0x880ac583cd4041bb" },    { 1, 50.0f, 50.0f, "0x785e9075c7507874" },
    { 1, 50.0f, 100.0f, "0x62d7b2640d97b716" },  { 1, 100.0f, 0.0f, "0x6a18842501543707" },
    { 1, 100.0f, 50.0f, "0x34f25338bee673ed" },  { 1, 100.0f, 100.0f, "0x8ae88682fa945b83" },
    { 2, 0.0f, 0.0f, "0x8154483f11ce3f2e" },     { 2, 0.0f, 50.0f, "0x3b4ebb4fc4713192" },
    { 2, 0.0f, 100.0f, "0xf7f0e59b3d20b618" },   { 2, 50.0f, 0.0f, "0x315d50502c25d9ad" },
    { 2, 50.0f, 50.0f, "0x07386e8c31e2c1e1" },   { 2, 50.0f, 100.0f, "0xaba6b3f471449fbc" },
    { 2, 100.0f, 0.0f, "0x953430bd98b76d93" },   { 2, 100.0f, 50.0f, "0xddf2bf4666550103" },
    { 2, 100.0f, 100.0f, "0x8fc21e4e82598d65" },
};

struct GoldenAutomation
{
    const char* name;
    std::function<void(Param::Values&, int block)> automate;
    const char* checksum;
};

// The cutoff follows a triangle with a 60-block period (block 0 gives 100, block 30 gives 0, block
// 45 gives 50); the type changes every 25 blocks through 0, 1, 2 and back to 0 at block 75.
const GoldenAutomation goldenAutomations[]{
    { "cutoff sweeps down and up",
      [](Param::Values& values, int block)
      { values[Param::filterFreq] = std::abs(static_cast<float>(block % 60) - 30.0f) * 100.0f / 30.0f; },
      "0x45d3f19099b5f964" },
    { "filter type changes while notes play",
      [](Param::Values& values, int block) { values[Param::filterType] = static_cast<float>((block / 25) % 3); },
      "0xcf0d97d4b5bc2df7" },
    { "resonance and drive move together",
      [](Param::Values& values, int block)
      {
          values[Param::filterReso] = static_cast<float>(block % 101);
          // Resonance climbs from 0 to 100 and wraps at block 101; drive steps by 7 modulo 101, so
          // block 15 gives 105 % 101 = 4.
          values[Param::driveAmount] = static_cast<float>((block * 7) % 101);
      },
      "0xc4a699658ee96617" },
    { "voices cut off within a block", [](Param::Values& values, int) { values[Param::envRelease] = 0.0f; },
      "0xe54dda1a18cd863e" },
    { "mono", [](Param::Values& values, int) { values[Param::polyMode] = 0.0f; }, "0xc0c4a5852cc8c21a" },
};
} // namespace

// Each patch gets a fresh engine prepared with its own values and no automation, so its checksum
// depends only on type, resonance and drive.
TEST(FilterGolden, EveryFilterTypeResonanceAndDriveSoundsAsBefore)
{
    for (const auto& golden : goldenPatches)
    {
        const auto values = filterPatch(golden.type, golden.resonance, golden.drive);
        auto engine = makeEngine(values, rate);
        EXPECT_EQ(checksum(playChords(*engine, values, [](Param::Values&, int) {})), golden.checksum)
            << "type " << golden.type << ", resonance " << golden.resonance << ", drive " << golden.drive;
    }
}

// Every automation starts from type 0 with resonance 60 and drive 40 and then changes settings
// block by block.
TEST(FilterGolden, FilterSettingsChangingWhileNotesPlaySoundAsBefore)
{
    for (const auto& golden : goldenAutomations)
    {
        const auto values = filterPatch(0, 60.0f, 40.0f);
        auto engine = makeEngine(values, rate);
        EXPECT_EQ(checksum(playChords(*engine, values, golden.automate)), golden.checksum) << golden.name;
    }
}
