/*
 * Builds the ten factory presets. "Init" takes the parameter defaults, and each of the nine later
 * presets takes one column of the value table. The table holds one row per parameter, so a column
 * read row by row gives a full set of values. Each preset is marked as factory, and its name is
 * copied into a fixed-size field.
 */
#include "presets/FactoryPresets.h"

#include <cstring>

namespace
{
// This count sizes both the name list and every row, so adding a sound means adding a name and a
// value to each row.
constexpr int numSoundPresets = 9;

// The presets after "Init" (which is the parameter defaults), one column each.
constexpr const char* soundNames[numSoundPresets] = { "Bright Lead",   "Fun-key",        "Gentle Lead",
                                                      "Sounds Mono",   "Brassy",         "Growlly PWM",
                                                      "Analog Baasss", "Fifth Pad-like", "Formant" };

// One row per parameter, in index order; choices are given by index.
constexpr float soundValues[Param::count][numSoundPresets] = {
    /* oscMix         */ { 100, 81, 62.24f, 79.77f, 43, 100, 100, 73.29f, 75 },
    /* oscTune        */ { 7, 24, -12, -12, 12, -12, -12, -7, 0 },
    /* oscFine        */ { -4.5f, -9.8f, 0, 0, -7.9f, -8.8f, -10.9f, -4.2f, 0 },
    /* glideMode      */ { 2, 1, 2, 1, 0, 0, 0, 1, 1 },
    /* glideRate      */ { 34, 15, 29, 35, 28, 35, 19, 32, 33 },
    /* glideBend      */ { 12.35f, -0.97f, 2.31f, 0.02f, -0.79f, 0, 13.44f, 0, 0 },
    /* filterFreq     */ { 65, 39, 30.1f, 64, 50, 82, 48, 58, 28 },
    /* filterReso     */ { 63, 100, 19, 39, 0, 13, 43, 60, 75 },
    /* filterEnv      */ { 50, 38, 3.8f, 2, 18, 50, 88, -76, 0.1f },
    /* filterLFO      */ { 16, 40, 28, 65, 0, 0, 0, 0, 0 },
    /* filterVelocity */ { 0, 24, -13, -100, 0, -100, 60, 0, 0 },
    /* filterAttack   */ { 0, 0, 33, 7, 24, 24, 0, 90, 14 },
    /* filterDecay    */ { 30, 47, 15, 52, 16, 30, 0, 89, 49 },
    /* filterSustain  */ { 0, 19, 14, 24, 91, 88, 0, 90, 0 },
    /* filterRelease  */ { 25, 37, 17, 84, 8, 34, 0, 73, 39 },
    /* envAttack      */ { 17, 0, 16, 13, 17, 0, 0, 0, 0 },
    /* envDecay       */ { 50, 50, 50, 30, 50, 50, 61, 50, 80 },
    /* envSustain     */ { 100, 20, 100, 76, 80, 100, 100, 100, 100 },
    /* envRelease     */ { 50, 33, 64, 21, 45, 48, 32, 71, 24 },
    /* lfoRate        */ { 0.81f, 0.38f, 1, 0.58f, 0.81f, 0.71f, 0.81f, 0.81f, 0.26f },
    /* lfoWaveform    */ { 2, 2, 2, 0, 0, 0, 0, 2, 2 },
    /* vibrato        */ { -27.5f, 10.4f, -39.4f, -40, 0, -32.9f, 0, 30, -2 },
    /* noise          */ { 0, 0, 26, 25, 0, 0, 0, 0, 0 },
    /* octave         */ { 1, -2, 1, -1, 0, -1, -1, 0, 0 },
    /* tuning         */ { 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    /* outputLevel    */ { 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    /* polyMode       */ { 1, 0, 1, 0, 1, 1, 0, 1, 0 },
    /* driveAmount    */ { 0, 30.3f, 87.9f, 20, 30.3f, 40.1f, 0, 0, 10.9f },
    /* filterType     */ { 0, 0, 2, 0, 0, 0, 0, 0, 1 },
};

// The preset is zero-initialised and strncpy copies at most one byte fewer than the field holds,
// so a long name is cut off but still ends in a zero byte.
Preset makeFactoryPreset(const char* name, const Param::Values& values)
{
    Preset preset{};
    std::strncpy(preset.name, name, sizeof(preset.name) - 1);
    preset.isFactory = true;
    preset.values = values;
    return preset;
}

// Row i gives parameter i. For example, soundColumn(1) takes the second entry of each row, so
// "Fun-key" gets oscMix 81, oscTune 24 and glideMode 1. Choice parameters are stored as their
// index, held in a float.
Param::Values soundColumn(int sound)
{
    Param::Values values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = soundValues[i][sound];
    return values;
}
} // namespace

void appendFactoryPresets(std::vector<Preset>& presets)
{
    // The presets are appended after whatever the vector already holds, with "Init" first. Name
    // sound and column sound describe the same preset.
    presets.push_back(makeFactoryPreset("Init", Param::defaultValues()));
    for (int sound = 0; sound < numSoundPresets; ++sound)
        presets.push_back(makeFactoryPreset(soundNames[sound], soundColumn(sound)));
}
