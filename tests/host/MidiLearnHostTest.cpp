// MIDI learn in the built VST3, as a user does it in a host: right-click a knob in the
// plug-in's window, choose "Learn MIDI CC", move a controller. The clicks go through
// the X server (XTest), so the test needs a display (Xvfb in the tests).
#include "tests/host/ConformanceSupport.h"
#include "tests/host/HostedState.h"
#include "tests/host/ServerInput.h"
#include "tests/support/WindowManagerAtoms.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
// The controller bound by learning; the saved mapping is expected to name it as cc="20".
constexpr int learnedController = 20;

// The menu opens down and to the right of the click; its first item is "Learn MIDI CC".
const juce::Point<int> firstMenuItem{ 40, 12 };

// Loads the default VST3 bundle and wraps one instance in a session that renders it. Members are
// built in declaration order, so plugin exists before the constructor body uses it; in destruction
// session goes first, then the instance it renders. When creation fails, session stays null, so
// callers assert on instance before rendering.
struct HostedInstance
{
    HostedInstance()
    {
        juce::String error;
        instance = plugin.createInstance(sampleRate, blockSize, error);
        EXPECT_NE(instance, nullptr) << error;
        if (instance != nullptr)
            session = std::make_unique<HostedSession>(*instance, sampleRate, blockSize);
    }

    void sendController(int controller, int value)
    {
        // Controller on channel 3 at sample 17 of the next block; the first render delivers it,
        // and the second runs after the message loop has had time.
        session->midi.addEvent(juce::MidiMessage::controllerEvent(3, controller, value), 17);
        ASSERT_TRUE(session->render(blockSize));
        runMessageLoopFor(120); // the plug-in's message thread tells the host
        ASSERT_TRUE(session->render(blockSize));
    }

    // Searches linearly by name; the exception ends the test with a failure when the name is
    // absent.
    juce::AudioProcessorParameter& parameterNamed(const juce::String& name)
    {
        for (auto* parameter : instrumentParameters(*instance))
            if (parameter->getName(100) == name)
                return *parameter;
        throw std::runtime_error("no parameter " + name.toStdString());
    }

    HostedPlugin plugin{ HostedFormat::vst3 };
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<HostedSession> session;
};

// Keeps the last normalised value the parameter reported; -1 means no callback has come yet. It is
// atomic because the callback may arrive on a thread other than the test's.
struct ValueListener : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged(int, float value) override { lastValue = value; }
    void parameterGestureChanged(int, bool) override {}
    std::atomic<float> lastValue{ -1.0f };
};

juce::MemoryBlock pluginState(juce::AudioPluginInstance& instance)
{
    return pluginStateIn(HostedFormat::vst3, saveState(instance));
}
} // namespace

TEST(MidiLearnInAHost, ALearnedControllerMovesTheParameterTheHostSeesAndTheProjectKeepsIt)
{
    const WindowManagerAtoms atoms;
    ServerInput mouse;
    if (!mouse.isAvailable())
        GTEST_SKIP() << "no display with the XTest extension";

    HostedInstance host;
    ASSERT_NE(host.instance, nullptr);
    // Taken before any learning; it is the baseline for the last check.
    const auto freshState = pluginState(*host.instance);
    auto& vibrato = host.parameterNamed("Vibrato");
    ValueListener listener;
    vibrato.addListener(&listener);

    {
        // The editor lives only in this scope, so it is gone before the listener is removed and
        // the state is saved.
        std::unique_ptr<juce::AudioProcessorEditor> editor(host.instance->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        editor->setVisible(true);
        // Gives the window time to be mapped before the server clicks on it.
        runMessageLoopFor(400);

        const auto dial = editor->getScreenPosition() + vibratoDial;
        // In X button 3 is the right button; the left click that follows lands on the first item
        // of the menu.
        mouse.click(dial, 3);
        mouse.click(dial + firstMenuItem, 1);

        // The first value binds the controller; 0 then sets the parameter to its minimum.
        host.sendController(learnedController, 64); // binds while learning
        host.sendController(learnedController, 0);
        EXPECT_EQ(vibrato.getValue(), 0.0f);
        EXPECT_EQ(listener.lastValue.load(), 0.0f);
        EXPECT_EQ(vibrato.getCurrentValueAsText(), "PWM 100.0");

        // 127 drives the parameter to 1.0, and the host's listener sees the same value.
        host.sendController(learnedController, 127);
        EXPECT_EQ(vibrato.getValue(), 1.0f);
        EXPECT_EQ(listener.lastValue.load(), 1.0f);
        EXPECT_EQ(vibrato.getCurrentValueAsText(), "100.0");

        editor.reset();
        runMessageLoopFor(50);
    }
    vibrato.removeListener(&listener);

    // The whole host state; the MIDI map sits inside the plug-in state within it.
    const auto project = saveState(*host.instance);
    const auto saved = pluginStateIn(HostedFormat::vst3, project);
    const auto document = juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize()));
    ASSERT_NE(document, nullptr);
    const auto* mappings = document->getChildByName("MIDIMAP");
    ASSERT_NE(mappings, nullptr);
    EXPECT_EQ(mappings->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()),
              R"(<MIDIMAP><MAP id="vibrato" cc="20"/></MIDIMAP>)");

    HostedInstance reopened;
    ASSERT_NE(reopened.instance, nullptr);
    reopened.instance->setStateInformation(project.getData(), static_cast<int>(project.getSize()));
    auto& reopenedVibrato = reopened.parameterNamed("Vibrato");
    // 32 of 127 gives about 0.252, which proves the mapping came back with the project.
    reopened.sendController(learnedController, 32);
    EXPECT_NEAR(reopenedVibrato.getValue(), 32.0f / 127.0f, 1.0e-3f);

    // A project without mappings restores none and saves exactly what a fresh instance saves.
    const auto withoutMappings = withPluginState(HostedFormat::vst3, project, freshState);
    // The project's container refilled with the state saved before learning, so it holds no
    // mapping.
    reopened.instance->setStateInformation(withoutMappings.getData(), static_cast<int>(withoutMappings.getSize()));
    EXPECT_EQ(pluginState(*reopened.instance), freshState);
    reopened.sendController(learnedController, 127);
    // 0.5 rather than 1.0 after controller 127, so the controller no longer drives the parameter.
    EXPECT_EQ(reopenedVibrato.getValue(), 0.5f);
}
