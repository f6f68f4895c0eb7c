// A host's two threads on one instrument at once: the audio thread renders blocks with
// random MIDI while the message thread loads presets through the preset manager,
// saves and restores the state, moves parameters and repaints the open editor. Built
// under ThreadSanitizer as well, where any unsynchronised access between them shows.
#include "tests/plugin/UiTestSupport.h"
#include "tests/support/RenderingThread.h"
#include "tests/support/StressSupport.h"
#include "tests/support/WindowManagerAtoms.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;

void moveRandomParameters(NuboAudioProcessor& processor, juce::Random& random)
{
    for (int moved = 0; moved < 4; ++moved)
    {
        auto* parameter = processor.getParameters()[random.nextInt(Param::count)];
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(random.nextFloat());
        parameter->endChangeGesture();
    }
}

void restoreState(NuboAudioProcessor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
}
} // namespace

TEST(ConcurrentUse, MessageThreadWorkWhileTheAudioThreadRendersKeepsEveryBlockSound)
{
    const WindowManagerAtoms atoms;
    auto random = seededRandom(7020);
    ProcessorWithPresetFolder fixture;
    auto& processor = fixture.processor;
    auto& presets = fixture.manager();
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);

    moveRandomParameters(processor, random);
    ASSERT_TRUE(presets.savePreset("Threads"));
    juce::MemoryBlock earlierState;
    processor.getStateInformation(earlierState);

    auto editor = std::make_unique<NuboAudioProcessorEditor>(processor);
    editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    editor->setVisible(true);

    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    auto audioRandom = juce::Random(7021);
    RandomMidi randomMidi(audioRandom); // notes, controllers, bend, pressure, SysEx, malformed events
    RenderingThread audio(
        [&]
        {
            randomMidi.fill(midi, blockSize, 3);
            buffer.clear();
            processor.processBlock(buffer, midi);
            return findBadSample(buffer);
        },
        std::chrono::microseconds(0));
    const auto factoryCount = static_cast<int>(processor.factoryPresets.size());
    for (int round = 0; round < 40; ++round)
    {
        const int position = random.nextInt(factoryCount);
        presets.loadPreset(processor.factoryPresets[static_cast<size_t>(position)].name, position);
        moveRandomParameters(processor, random);
        round % 2 == 0 ? presets.loadNextPreset() : presets.loadPreviousPreset();
        presets.loadPreset("Threads", -1);
        moveRandomParameters(processor, random);

        juce::MemoryBlock state;
        processor.getStateInformation(state);
        restoreState(processor, round % 3 == 0 ? earlierState : state);

        editor->repaint();
        editor->createComponentSnapshot(editor->getLocalBounds()); // paints now, oscilloscope copy included
        runMessageLoopFor(5);
    }
    runMessageLoopFor(350); // one oscilloscope repaint on the editor's own timer
    editor.reset();
    const int blocks = audio.blocks;
    audio.stop();

    EXPECT_TRUE(audio.failure.empty()) << audio.failure;
    EXPECT_GT(blocks, 40) << "the audio thread hardly ran alongside";

    // The instrument still saves what it restores.
    juce::MemoryBlock finalState;
    processor.getStateInformation(finalState);
    NuboAudioProcessor fresh;
    restoreState(fresh, finalState);
    juce::MemoryBlock freshState;
    fresh.getStateInformation(freshState);
    EXPECT_EQ(freshState, finalState);
}
