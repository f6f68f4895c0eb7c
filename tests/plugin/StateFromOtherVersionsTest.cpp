/*
 * Restores a state saved by a later version from a fixture and checks what this version keeps. The
 * fixture holds plain XML, which is framed as the framework frames XML and handed to restore. The
 * first test checks known values, the preset name, a MIDI mapping and an audible note. It then
 * checks that unknown children and attributes are saved unchanged and that a second save repeats
 * the bytes. The second test applies five actions to freshly restored processors and compares the
 * child tags saved afterwards.
 */
#include "presets/PresetProperties.h"
#include "tests/plugin/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

// A project saved by a later version: what this one knows is restored and played, what it
// doesn't know is saved again unchanged after the known parts, until a preset load or
// another restore replaces the whole state.
namespace
{
juce::String laterVersionText()
{
    return juce::File(__FILE__)
        .getSiblingFile("fixtures")
        .getChildFile("state-from-a-later-version.xml")
        .loadFileAsString();
}

juce::MemoryBlock blockOf(const juce::XmlElement& document)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(document, block);
    return block;
}

juce::MemoryBlock laterVersionBlock()
{
    // The fixture is wrapped in the binary framing here, so it reaches restore as a host would
    // deliver it.
    return blockOf(*juce::parseXML(laterVersionText()));
}

std::unique_ptr<juce::XmlElement> savedDocument(NuboAudioProcessor& processor)
{
    const auto block = savedState(processor);
    return juce::AudioProcessor::getXmlFromBinary(block.getData(), static_cast<int>(block.getSize()));
}

juce::StringArray childTags(const juce::XmlElement& document)
{
    juce::StringArray tags;
    for (const auto* child : document.getChildIterator())
        tags.add(child->getTagName());
    return tags;
}

float peakOfANote(NuboAudioProcessor& processor)
{
    // Prepares at 48 kHz in blocks of 512 and sends key 60 at velocity 0.8 on sample 0. The
    // magnitude of the first channel over that one block shows whether the restored sound plays.
    processor.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
    processor.processBlock(buffer, midi);
    return buffer.getMagnitude(0, 0, buffer.getNumSamples());
}
} // namespace

TEST(StateFromOtherVersions, RestoresWhatItKnowsAndSavesTheRestUnchanged)
{
    NuboAudioProcessor processor;
    restore(processor, laterVersionBlock());

    EXPECT_EQ(parameterValue(processor, Param::filterFreq), 61.5f);
    EXPECT_EQ(parameterValue(processor, Param::octave), 1.0f);
    EXPECT_EQ(parameterValue(processor, Param::envSustain), Param::table[Param::envSustain].defaultValue);
    EXPECT_EQ(processor.presetManager->getCurrentPreset(), "Bright Pad");
    EXPECT_EQ(processor.midiLearn.getController(Param::noise), 20);
    EXPECT_GT(peakOfANote(processor), 0.01f);

    const auto original = juce::parseXML(laterVersionText());
    const auto saved = savedDocument(processor);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->getStringAttribute("version"), "1.2");
    // The known parts come first, followed by the two unknown ones.
    EXPECT_EQ(childTags(*saved), juce::StringArray("Parameters", "MIDIMAP", "SPARKLE", "ARRANGER"));
    for (const auto* tag : { "SPARKLE", "ARRANGER" })
        EXPECT_TRUE(saved->getChildByName(tag)->isEquivalentTo(original->getChildByName(tag), false)) << tag;

    const auto* tree = saved->getChildByName("Parameters");
    // Unknown content inside the known parameter tree survives too: the soundBank attribute and
    // the sparkleAmount entry with its text value.
    EXPECT_EQ(tree->getStringAttribute("soundBank"), "pads");
    ASSERT_NE(tree->getChildByAttribute("id", "sparkleAmount"), nullptr);
    EXPECT_EQ(tree->getChildByAttribute("id", "sparkleAmount")->getStringAttribute("value"), "0.75");

    // Opened and saved again in this version, the project stays the same.
    NuboAudioProcessor reopened;
    // A new instance restored from this save must save the identical bytes again.
    restore(reopened, savedState(processor));
    EXPECT_EQ(savedState(reopened), savedState(processor));
}

TEST(StateFromOtherVersions, TheUnknownPartsLastUntilTheWholeStateIsReplaced)
{
    NuboAudioProcessor other;
    const auto stateWithoutThem = savedState(other);
    auto unusableMapping = juce::parseXML(laterVersionText());
    // This copy differs only in its first MAP's controller, which the last case expects to make
    // the MIDI map part unusable.
    unusableMapping->getChildByName("MIDIMAP")->getChildByName("MAP")->setAttribute("cc", "7");

    struct Case
    {
        const char* what;
        std::function<void(NuboAudioProcessor&)> action;
        juce::StringArray tagsAfter;
    };
    const juce::StringArray all("Parameters", "MIDIMAP", "SPARKLE", "ARRANGER");
    const std::vector<Case> cases{
        { "a user preset that is missing", [](NuboAudioProcessor& p) { p.presetManager->loadPreset("No Such", -1); },
          all },
        { "an unusable block", [](NuboAudioProcessor& p) { restore(p, juce::MemoryBlock("junk", 4)); }, all },
        { "a factory preset", [](NuboAudioProcessor& p) { p.presetManager->loadPreset("Brassy", 5); },
          juce::StringArray("Parameters", "MIDIMAP") },
        { "a state without them", [&](NuboAudioProcessor& p) { restore(p, stateWithoutThem); },
          juce::StringArray("Parameters") },
        // A known part that can't be used is dropped; the unknown ones still come back.
        { "the same state with a mapping that can't be used",
          [&](NuboAudioProcessor& p) { restore(p, blockOf(*unusableMapping)); },
          juce::StringArray("Parameters", "SPARKLE", "ARRANGER") },
    };

    // Each case starts from a fresh processor restored from the fixture, so the cases do not
    // affect each other. A missing user preset and a junk block keep every part. A factory preset
    // keeps the MIDI map but drops the unknown parts, and another instance's state leaves only the
    // parameter tree.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        NuboAudioProcessor processor;
        restore(processor, laterVersionBlock());
        c.action(processor);
        EXPECT_EQ(childTags(*savedDocument(processor)), c.tagsAfter);
    }
}
