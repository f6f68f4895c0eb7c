#include "RenderTestSupport.h"

#include "parameters/ParameterLayout.h"
#include "presets/PresetProperties.h"
#include "tools/ControllerMappings.h"
#include "tools/MidiFileInput.h"
#include "tools/ParameterOverrides.h"
#include "tools/PresetSelection.h"

#include <gtest/gtest.h>

namespace
{
float plainValue(NuboAudioProcessor& processor, Param::Index index)
{
    return processor.apvts.getRawParameterValue(allParameterIDs[static_cast<size_t>(index)].getParamID())->load();
}

juce::String presetName(NuboAudioProcessor& processor)
{
    return processor.apvts.state[PresetProperty::presetName].toString();
}
} // namespace

TEST(PresetSelection, AFactoryPresetIsFoundByNameIgnoringCaseOrByItsListNumber)
{
    for (const juce::String text : { "Fun-key", "fun-KEY", "3" })
    {
        NuboAudioProcessor processor;
        selectPreset(processor, text);
        EXPECT_EQ(presetName(processor), "Fun-key") << text;
        EXPECT_EQ(plainValue(processor, Param::octave), -2.0f) << text;
    }
}

TEST(ParameterOverrides, SetValuesInTheirOwnUnitsAndChoicesByNameOrIndex)
{
    NuboAudioProcessor processor;
    selectPreset(processor, "Init");
    applyParameterOverrides(processor,
                            { "filterFreq=42.5", "octave=-2", "glideMode=always", "filterType=2", "polyMode = Mono" });

    EXPECT_FLOAT_EQ(plainValue(processor, Param::filterFreq), 42.5f);
    EXPECT_EQ(plainValue(processor, Param::octave), -2.0f);
    EXPECT_EQ(plainValue(processor, Param::glideMode), 2.0f);
    EXPECT_EQ(plainValue(processor, Param::filterType), 2.0f);
    EXPECT_EQ(plainValue(processor, Param::polyMode), 0.0f);
    EXPECT_EQ(static_cast<int>(processor.apvts.state[PresetProperty::presetParamsDidChange]), 1)
        << "a changed preset is saved as modified";
}

TEST(PresetSelection, ASavedStateAndAPresetDocumentBringBackTheSoundTheyWereSavedFrom)
{
    const juce::TemporaryFile stateFile(".state"), presetFile(".preset");
    const juce::StringArray changes{ "filterFreq=20", "envRelease=70" };
    {
        NuboAudioProcessor processor;
        selectPreset(processor, "Brassy");
        applyParameterOverrides(processor, changes);

        juce::MemoryBlock state;
        processor.getStateInformation(state);
        ASSERT_TRUE(stateFile.getFile().replaceWithData(state.getData(), state.getSize()));
        ASSERT_TRUE(processor.apvts.copyState().createXml()->writeTo(presetFile.getFile()));
    }

    const auto notes = readMidiFile(notesFixture());
    const auto direct = renderWithSound(notes, "Brassy", changes);
    const auto fromState = renderWithSound(notes, stateFile.getFile().getFullPathName());
    const auto fromPreset = renderWithSound(notes, presetFile.getFile().getFullPathName());

    EXPECT_TRUE(sameSamples(direct.audio, fromState.audio));
    EXPECT_TRUE(sameSamples(direct.audio, fromPreset.audio));
    EXPECT_FALSE(sameSamples(direct.audio, renderWithSound(notes, "Brassy").audio));
}

TEST(ControllerMappings, AMappedControllerInThePerformancePlaysItsParameterAndTheStateKeepsTheMapping)
{
    auto performance = readMidiFile(notesFixture());
    performance.insert(performance.begin(), juce::MidiMessage::controllerEvent(5, 20, 0).withTimeStamp(0.0));

    NuboAudioProcessor mapped;
    selectPreset(mapped, "Init");
    applyControllerMappings(mapped, { "20=filterFreq", " 21 = noise " });
    const auto played = renderToMemory(mapped, performance);

    EXPECT_EQ(mapped.apvts.getParameter("filterFreq")->getValue(), 0.0f);
    EXPECT_TRUE(sameSamples(played.audio, renderWithSound(performance, "Init", { "filterFreq=0" }).audio));
    EXPECT_FALSE(sameSamples(played.audio, renderWithSound(performance, "Init").audio));

    juce::MemoryBlock state;
    mapped.getStateInformation(state);
    NuboAudioProcessor reopened;
    reopened.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(reopened.midiLearn.getBindings(),
              (std::vector<ControllerMap::Binding>{ { Param::filterFreq, 20 }, { Param::noise, 21 } }));
}
