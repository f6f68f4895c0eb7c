// A project saved by a host and opened again in a new instance brings back every
// value, the preset name and the modified marker.
#include "tests/host/ConformanceSupport.h"
#include "tests/host/HostedState.h"

#include <gtest/gtest.h>

namespace
{
class ProjectRoundTrip : public testing::TestWithParam<HostedFormat>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        juce::String error;
        auto instance = plugin.createInstance(48000.0, 512, error);
        EXPECT_NE(instance, nullptr) << error.toStdString();
        return instance;
    }

    // The "Parameters" element of the plug-in's own state inside a host's state.
    std::unique_ptr<juce::XmlElement> parametersIn(const juce::MemoryBlock& hostState)
    {
        const auto block = pluginStateIn(GetParam(), hostState);
        auto document = juce::AudioProcessor::getXmlFromBinary(block.getData(), static_cast<int>(block.getSize()));
        if (document == nullptr || document->getChildByName("Parameters") == nullptr)
            return nullptr;
        return std::make_unique<juce::XmlElement>(*document->getChildByName("Parameters"));
    }

    // The host's state with the preset bookkeeping of a modified "Bright Lead", as a
    // session in which the user loaded that preset and turned a knob would leave it.
    juce::MemoryBlock withModifiedPreset(const juce::MemoryBlock& hostState)
    {
        const auto block = pluginStateIn(GetParam(), hostState);
        auto document = juce::AudioProcessor::getXmlFromBinary(block.getData(), static_cast<int>(block.getSize()));
        auto* parameters = document->getChildByName("Parameters");
        parameters->setAttribute("presetName", "Bright Lead");
        parameters->setAttribute("presetIndex", 1);
        parameters->setAttribute("presetParamsDidChange", 1);
        juce::MemoryBlock edited;
        juce::AudioProcessor::copyXmlToBinary(*document, edited);
        return withPluginState(GetParam(), hostState, edited);
    }

    HostedPlugin plugin{ GetParam() };
};
} // namespace

TEST_P(ProjectRoundTrip, BringsBackEveryValueThePresetNameAndTheModifiedMarker)
{
    auto original = createInstance();
    ASSERT_NE(original, nullptr);
    const auto opened = withModifiedPreset(saveState(*original));
    original->setStateInformation(opened.getData(), static_cast<int>(opened.getSize()));

    auto parameters = instrumentParameters(*original);
    auto random = juce::Random(4242);
    for (auto* parameter : parameters)
        parameter->setValueNotifyingHost(random.nextFloat());
    HostedSession session(*original, 48000.0, 512);
    ASSERT_TRUE(session.render(512));

    const auto project = saveState(*original);
    auto reopened = createInstance();
    ASSERT_NE(reopened, nullptr);
    reopened->setStateInformation(project.getData(), static_cast<int>(project.getSize()));

    const auto saved = parametersIn(project);
    const auto restored = parametersIn(saveState(*reopened));
    ASSERT_NE(saved, nullptr);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->getStringAttribute("presetName"), "Bright Lead");
    EXPECT_EQ(restored->getIntAttribute("presetParamsDidChange"), 1);
    EXPECT_TRUE(restored->isEquivalentTo(saved.get(), false));

    if (GetParam() == HostedFormat::lv2)
        return; // an LV2 host learns restored values only from the plug-in's next run, unsnapped

    const auto reopenedParameters = instrumentParameters(*reopened);
    ASSERT_EQ(reopenedParameters.size(), parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i)
        EXPECT_EQ(reopenedParameters[i]->getCurrentValueAsText(), parameters[i]->getCurrentValueAsText())
            << parameters[i]->getName(100);
}

INSTANTIATE_TEST_SUITE_P(Formats, ProjectRoundTrip, testing::Values(HostedFormat::vst3, HostedFormat::lv2),
                         formatTestName);
