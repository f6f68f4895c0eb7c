// The editor opened and closed through the host, as a user does, while the host's
// audio thread keeps rendering the same instance. Needs a display (Xvfb in the tests).
#include "tests/host/ConformanceSupport.h"
#include "tests/support/WindowManagerAtoms.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr int designWidth = 1064;
constexpr int designHeight = 604;

// Renders blocks with random MIDI on a thread of its own, paced roughly like a sound
// card, until stopped; keeps the first bad block's description.
class AudioThread
{
public:
    AudioThread(juce::AudioPluginInstance& instance, juce::int64 seed, RandomMidi::Malformed malformedToSend)
        : session(instance, 48000.0, blockSize), random(seed), malformed(malformedToSend), thread([this] { run(); })
    {
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    std::string failure;
    std::atomic<int> blocks{ 0 };

private:
    static constexpr int blockSize = 256;

    void run()
    {
        RandomMidi randomMidi(random, malformed);
        for (int note : { 48, 60, 67 })
            session.noteOn(note);
        while (running)
        {
            randomMidi.fill(session.midi, blockSize, 2);
            if (auto result = session.render(blockSize); !result && failure.empty())
                failure = result.message();
            ++blocks;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    HostedSession session;
    juce::Random random;
    const RandomMidi::Malformed malformed;
    std::atomic<bool> running{ true };
    std::thread thread;
};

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

    AudioThread audio(*instance, seed, malformedMidiFor(GetParam()));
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
