/*
 * Checks the factory presets the processor builds. It covers their names and list order, their
 * factory flag, and that the preset manager holds the same number. It then checks that sample
 * values stored in each record also come out of the parameters after loading by name and position.
 * Finally it checks that loading Init after moving every parameter puts each one back to its
 * default.
 */
#include "tests/plugin/PresetTestSupport.h"

#include <gtest/gtest.h>

TEST(FactoryPresets, TenPresetsInListOrder)
{
    NuboAudioProcessor processor;
    std::vector<std::string> names;
    for (const auto& preset : processor.factoryPresets)
    {
        names.emplace_back(preset.name);
        EXPECT_TRUE(preset.isFactory) << preset.name;
    }
    const std::vector<std::string> expected{ "Init",   "Bright Lead", "Fun-key",       "Gentle Lead",    "Sounds Mono",
                                             "Brassy", "Growlly PWM", "Analog Baasss", "Fifth Pad-like", "Formant" };
    EXPECT_EQ(names, expected);
    // The preset manager's list and the processor's list must have the same length.
    EXPECT_EQ(processor.presetManager->factoryPresets.size(), processor.factoryPresets.size());
}

// A few telling values of every preset, as stored in its record and as loaded; choices by index.
TEST(FactoryPresets, EachPresetHoldsAndLoadsItsSound)
{
    using P = Param::Index;
    // Choice parameters are given by index; for example, filterType 2 and glideMode 1. The record
    // compare is exact because the stored values are the same float literals.
    const std::vector<std::pair<const char*, std::vector<std::pair<P, float>>>> spots{
        { "Init", { { P::oscTune, -12 }, { P::glideRate, 35 }, { P::lfoRate, 0.81f }, { P::polyMode, 1 } } },
        { "Bright Lead", { { P::oscTune, 7 }, { P::glideMode, 2 }, { P::glideBend, 12.35f }, { P::vibrato, -27.5f } } },
        { "Fun-key", { { P::octave, -2 }, { P::oscTune, 24 }, { P::filterReso, 100 }, { P::polyMode, 0 } } },
        { "Gentle Lead", { { P::filterType, 2 }, { P::driveAmount, 87.9f }, { P::oscMix, 62.24f }, { P::noise, 26 } } },
        { "Sounds Mono",
          { { P::oscMix, 79.77f }, { P::filterVelocity, -100 }, { P::filterRelease, 84 }, { P::glideBend, 0.02f } } },
        { "Brassy",
          { { P::oscTune, 12 }, { P::filterSustain, 91 }, { P::oscFine, -7.9f }, { P::driveAmount, 30.3f } } },
        { "Growlly PWM",
          { { P::vibrato, -32.9f }, { P::lfoRate, 0.71f }, { P::driveAmount, 40.1f }, { P::octave, -1 } } },
        { "Analog Baasss",
          { { P::glideBend, 13.44f }, { P::filterEnv, 88 }, { P::filterVelocity, 60 }, { P::envDecay, 61 } } },
        { "Fifth Pad-like",
          { { P::oscTune, -7 }, { P::filterEnv, -76 }, { P::filterAttack, 90 }, { P::lfoWaveform, 2 } } },
        { "Formant",
          { { P::filterType, 1 },
            { P::polyMode, 0 },
            { P::glideMode, 1 },
            { P::filterReso, 75 },
            { P::filterEnv, 0.1f } } },
    };

    NuboAudioProcessor processor;
    ASSERT_EQ(processor.factoryPresets.size(), spots.size());
    for (size_t position = 0; position < spots.size(); ++position)
    {
        const auto& [name, values] = spots[position];
        SCOPED_TRACE(name);
        // tuning and outputLevel are moved away from 0 before every load. Reading 0 afterwards
        // shows that loading a preset resets them, whatever the preset holds.
        setParameter(processor, Param::tuning, 50.0f);
        setParameter(processor, Param::outputLevel, -6.0f);
        // Presets are loaded by name and by their position in the list.
        processor.presetManager->loadPreset(name, static_cast<int>(position));

        for (const auto& [index, value] : values)
        {
            EXPECT_EQ(processor.factoryPresets[position].values[static_cast<size_t>(index)], value)
                << Param::table[static_cast<size_t>(index)].id;
            // After loading, a value only needs to be within 1e-4, allowing for the parameter's
            // own conversion of the stored value.
            EXPECT_NEAR(parameterValue(processor, index), value, 1.0e-4f)
                << Param::table[static_cast<size_t>(index)].id;
        }
        EXPECT_EQ(parameterValue(processor, Param::tuning), 0.0f);
        EXPECT_EQ(parameterValue(processor, Param::outputLevel), 0.0f);
    }
}

TEST(FactoryPresets, LoadingInitAfterChangesRestoresEveryDefault)
{
    NuboAudioProcessor processor;
    moveEveryParameterFromItsDefault(processor);
    // Init must bring every parameter back to Param::defaultValues, each within 1e-4.
    processor.presetManager->loadPreset("Init", 0);

    const auto defaults = Param::defaultValues();
    for (int i = 0; i < Param::count; ++i)
        EXPECT_NEAR(parameterValue(processor, static_cast<Param::Index>(i)), defaults[static_cast<size_t>(i)], 1.0e-4f)
            << Param::table[static_cast<size_t>(i)].id;
}
