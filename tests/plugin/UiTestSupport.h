#pragma once

#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "presets/PresetManager.h"
#include "tests/plugin/PresetTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace juce
{
// JUCE's own dispatcher of the Linux message queue (juce_events); tests run it to
// deliver async callbacks such as a dialog's result.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

// Delivers every message posted so far (async updates, callAsync, dialog results).
inline void deliverPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

// A processor whose preset manager uses fresh temporary preset folders (the shared one
// and the personal one), removed at the end.
struct ProcessorWithPresetFolder
{
    ProcessorWithPresetFolder()
        : root(juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getNonexistentChildFile("nubo-ui-test", "", false)),
          folder(root.getChildFile("Presets")), personalFolder(root.getChildFile("Personal"))
    {
        usePresetFolders(folder, personalFolder);
    }

    ~ProcessorWithPresetFolder() { root.deleteRecursively(); }

    void usePresetFolders(const juce::File& presetFolder, const juce::File& personalPresetFolder)
    {
        processor.presetManager = std::make_unique<Service::PresetManager>(processor.apvts, processor.factoryPresets,
                                                                           presetFolder, personalPresetFolder);
    }

    Service::PresetManager& manager() { return *processor.presetManager; }

    NuboAudioProcessor processor;
    const juce::File root;
    const juce::File folder;
    const juce::File personalFolder;
};

// Whether two colours differ by at most `tolerance` in every channel.
inline bool near(juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance && std::abs(a.getAlpha() - b.getAlpha()) <= tolerance;
}

inline ::testing::AssertionResult hasColour(const juce::Image& image, int x, int y, juce::Colour expected,
                                            int tolerance = 2)
{
    const auto actual = image.getPixelAt(x, y);
    if (near(actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual.toDisplayString(true)
                                         << ", expected " << expected.toDisplayString(true);
}

// How many pixels differ between two snapshots of the same size, inside and outside an area.
struct PixelChanges
{
    int inside = 0, outside = 0;
};

inline PixelChanges changedPixels(const juce::Image& before, const juce::Image& after, juce::Rectangle<int> area)
{
    PixelChanges changes;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            if (before.getPixelAt(x, y) != after.getPixelAt(x, y))
                ++(area.contains(x, y) ? changes.inside : changes.outside);
    return changes;
}

// Writes a parameter's value into the parameter tree, as the tree's timer does after a
// parameter moves.
inline void setTreeValue(NuboAudioProcessor& processor, Param::Index index, float plainValue)
{
    processor.apvts.state.getChildWithProperty("id", allParameterIDs[static_cast<size_t>(index)].getParamID())
        .setProperty("value", plainValue, nullptr);
}

// A controller message through the processor, and the message thread's dispatch of what
// it learned or moved, as the timer does.
inline void sendController(NuboAudioProcessor& processor, int controller, int value)
{
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(1, controller, value), 10);
    processor.processBlock(buffer, midi);
    processor.modelNotifier.deliverPendingNews();
}
