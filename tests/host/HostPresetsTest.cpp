// The factory presets and the library in the hosts' own preset formats, applied as hosts
// apply them: each LV2 preset from the bundle through the LV2 host's program list, each
// .vstpreset file through the VST3 host's preset call. The plug-in must then hold exactly
// that sound: every value of the factory table or the library, the sound's name, and no
// modified marker.
#include "parameters/ParameterTable.h"
#include "presets/FactoryPresets.h"
#include "presets/SoundLibrary.h"
#include "tests/host/ConformanceSupport.h"

#include <gtest/gtest.h>

namespace
{
// A built-in sound as a host lists it: a library sound's host name starts with its category.
struct BuiltInSound
{
    // The name a host lists; for a library sound this is "category - name".
    juce::String hostName;
    // The name the plug-in stores as the current preset name.
    juce::String name;
    // One value per Param::table entry, in table order, as holdsSound compares them by index.
    Param::Values values;
};

// Factory presets come first, with host name equal to their name, then every library sound.
std::vector<BuiltInSound> builtInSounds()
{
    std::vector<Preset> factory;
    appendFactoryPresets(factory);
    std::vector<BuiltInSound> sounds;
    for (const auto& preset : factory)
        sounds.push_back({ preset.name, preset.name, preset.values });
    for (const auto& sound : SoundLibrary::sounds())
        sounds.push_back({ sound.category + " - " + sound.name, sound.name, sound.values });
    return sounds;
}

std::unique_ptr<juce::AudioPluginInstance> createInstance(HostedPlugin& plugin)
{
    juce::String error;
    auto instance = plugin.createInstance(48000.0, 512, error);
    // EXPECT rather than ASSERT, as gtest's ASSERT cannot return a value; callers still check for
    // null.
    EXPECT_NE(instance, nullptr) << error;
    return instance;
}

::testing::AssertionResult holdsSound(HostedFormat format, juce::AudioPluginInstance& instance,
                                      const BuiltInSound& preset)
{
    const auto parameters = heldParameters(format, instance);
    if (parameters == nullptr)
        return ::testing::AssertionFailure() << "no state";
    auto result = ::testing::AssertionSuccess();
    if (parameters->getStringAttribute("presetName") != preset.name)
        result = ::testing::AssertionFailure() << "named '" << parameters->getStringAttribute("presetName") << "'; ";
    if (parameters->getIntAttribute("presetParamsDidChange") != 0)
        result = ::testing::AssertionFailure() << "marked modified; ";
    for (size_t i = 0; i < Param::table.size(); ++i)
    {
        const auto* param = parameters->getChildByAttribute("id", Param::table[i].id);
        // A missing parameter reads as NaN, which fails the negated comparison below, as NaN
        // compares false with everything.
        const double held = param != nullptr ? param->getDoubleAttribute("value") : std::nan("");
        // Values match within 1.0e-4.
        if (!(std::abs(held - preset.values[i]) < 1.0e-4))
            result = ::testing::AssertionFailure()
                     << Param::table[i].id << " is " << held << ", not " << preset.values[i] << "; ";
    }
    return result;
}

juce::File vst3PresetFolder()
{
    // The environment variable, when set, picks an installed folder over the one fixed at build
    // time.
    const auto installed = juce::SystemStats::getEnvironmentVariable("NUBO_HOSTED_VST3_PRESETS", {});
    return juce::File(installed.isNotEmpty() ? installed : juce::String(NUBO_VST3_PRESETS));
}

bool applyVst3Preset(juce::AudioPluginInstance& instance, const juce::MemoryBlock& file)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        // Called only for a VST3 instance, so applied stays false for any other format.
        void visitVST3Client(const VST3Client& client) override { applied = client.setPreset(file); }
        const juce::MemoryBlock& file;
        bool applied = false;
        explicit Visitor(const juce::MemoryBlock& presetFile) : file(presetFile) {}
    } visitor{ file };
    instance.getExtensions(visitor);
    return visitor.applied;
}
} // namespace

TEST(HostPresetsLv2, EveryBuiltInSoundIsListedByNameAndAppliesExactly)
{
    HostedPlugin plugin(HostedFormat::lv2);
    auto instance = createInstance(plugin);
    ASSERT_NE(instance, nullptr);
    const auto sounds = builtInSounds();
    // One program per built-in sound.
    ASSERT_EQ(instance->getNumPrograms(), static_cast<int>(sounds.size()));

    std::set<juce::String> listed;
    for (int program = 0; program < instance->getNumPrograms(); ++program)
    {
        const auto name = instance->getProgramName(program);
        SCOPED_TRACE(name.toStdString());
        const auto preset = std::find_if(sounds.begin(), sounds.end(), [&](auto& p) { return name == p.hostName; });
        ASSERT_NE(preset, sounds.end()) << "not a built-in sound";
        listed.insert(name);

        instance->setCurrentProgram(program);
        EXPECT_TRUE(holdsSound(HostedFormat::lv2, *instance, *preset));
    }
    // Each name matched a sound, so an equal count of distinct names means no sound is missing or
    // listed twice.
    EXPECT_EQ(listed.size(), sounds.size());
}

TEST(HostPresetsVst3, EveryPresetFileLoadsItsSoundExactly)
{
    HostedPlugin plugin(HostedFormat::vst3);
    auto instance = createInstance(plugin);
    ASSERT_NE(instance, nullptr);
    // Away from "Init" first, so that loading it shows.
    for (auto* parameter : instrumentParameters(*instance))
        parameter->setValueNotifyingHost(0.5f);

    for (const auto& preset : builtInSounds())
    {
        SCOPED_TRACE(preset.hostName);
        juce::MemoryBlock file;
        // Each preset file is named after the sound's host name.
        ASSERT_TRUE(vst3PresetFolder().getChildFile(preset.hostName + ".vstpreset").loadFileAsData(file));
        ASSERT_TRUE(applyVst3Preset(*instance, file));
        EXPECT_TRUE(holdsSound(HostedFormat::vst3, *instance, preset));

        // The host's own view of the parameters follows.
        const auto parameters = instrumentParameters(*instance);
        ASSERT_EQ(parameters.size(), Param::table.size());
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            const auto& spec = Param::table[i];
            const juce::NormalisableRange<float> range(spec.start, spec.end, spec.interval, spec.skew,
                                                       spec.symmetricSkew);
            // The host's normalised value must equal the preset value mapped through the
            // parameter's own range, within 1.0e-4.
            EXPECT_NEAR(parameters[i]->getValue(), range.convertTo0to1(preset.values[i]), 1.0e-4) << spec.id;
        }
    }
}
