// The editor opened and closed through the host, as a user does, while the host's
// audio thread keeps rendering the same instance. Needs a display (Xvfb in the tests).
#include "tests/host/ConformanceSupport.h"
#include "tests/support/RenderingThread.h"
#include "tests/support/WindowManagerAtoms.h"

#include <gtest/gtest.h>

namespace
{
constexpr int designWidth = 1064;
constexpr int designHeight = 604;

constexpr int blockSize = 256;

class EditorConformance : public testing::TestWithParam<HostedFormat>
{
};
} // namespace

TEST_P(EditorConformance, OpensAndClosesTwentyTimesWhileAudioRenders)
{
    const WindowManagerAtoms atoms;
    const juce::int64 seed = 7010;
    seededRandom(seed);
    HostedPlugin plugin(GetParam());
    juce::String error;
    auto instance = plugin.createInstance(48000.0, 256, error);
    ASSERT_NE(instance, nullptr) << error;
    ASSERT_TRUE(instance->hasEditor());

    HostedSession session(*instance, 48000.0, blockSize);
    auto random = juce::Random(seed);
    RandomMidi randomMidi(random, malformedMidiFor(GetParam()));
    for (int note : { 48, 60, 67 })
        session.noteOn(note);
    RenderingThread audio(
        [&]
        {
            randomMidi.fill(session.midi, blockSize, 2);
            const auto result = session.render(blockSize);
            return result ? std::string() : std::string(result.message());
        },
        std::chrono::milliseconds(2)); // paced roughly like a sound card
    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE("opening " + std::to_string(i + 1));
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        editor->setVisible(true);
        runMessageLoopFor(i % 4 == 0 ? 400 : 60); // now and then long enough for the oscilloscope to repaint
        EXPECT_EQ(editor->getWidth(), designWidth);
        EXPECT_EQ(editor->getHeight(), designHeight);
        editor.reset(); // after the loop delivered every pending message: JUCE's XEmbedComponent
                        // posts callbacks that it does not cancel when it is deleted
        runMessageLoopFor(10);
    }
    const int blocksWhileOpen = audio.blocks;
    audio.stop();

    EXPECT_TRUE(audio.failure.empty()) << audio.failure;
    EXPECT_GT(blocksWhileOpen, 20);
}

INSTANTIATE_TEST_SUITE_P(Formats, EditorConformance, testing::Values(HostedFormat::vst3, HostedFormat::lv2),
                         formatTestName);
