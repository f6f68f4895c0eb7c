/*
 * Checks that a loaded Scala scale and keyboard map are saved in the processor's state as their
 * full text, not as a path, and come back unchanged from it. It also checks that they reach the
 * audio engine after a block, that standard tuning adds nothing to the state, and that broken or
 * missing tuning data restores as standard tuning. Refused files and preset loads must leave the
 * loaded tuning as it was. The helpers load one fixed 7-limit scale with a white-key map, build
 * the same tuning directly for comparison, and read back the tuning the engine plays after one
 * processed block.
 */
#include "tests/plugin/PresetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Seven degrees closed by the 2/1 octave; the words after 7/4 are trailing text on a pitch line,
// which loadSeptimal requires the parser to accept.
const juce::String septimalScale = "! septimal.scl\n"
                                   "7-limit just intonation\n"
                                   "7\n"
                                   "8/7\n"
                                   "5/4\n"
                                   "4/3\n"
                                   "3/2\n"
                                   "5/3\n"
                                   "7/4 harmonic seventh\n"
                                   "2/1\n";

// In Scala keyboard-map order: a 12-key pattern over keys 0–127, pattern start at key 60, key 57
// tuned to 220 Hz, octave at degree 7, then one entry per key from 60 upwards, where x marks a
// silent key, so only the white keys sound.
const juce::String whiteKeyMap = "12\n0\n127\n60\n57\n220.0\n7\n0\nx\n1\nx\n2\n3\nx\n4\nx\n5\nx\n6\n";

// ASSERT_TRUE in a void helper returns only from the helper, so a failed load ends here while the
// calling test carries on and fails in its later checks.
void loadSeptimal(NuboAudioProcessor& processor)
{
    ASSERT_TRUE(processor.microtuning.loadScaleText("septimal.scl", septimalScale).wasOk());
    ASSERT_TRUE(processor.microtuning.loadKeyboardMapText("white.kbm", whiteKeyMap).wasOk());
}

KeyboardTuning septimalTuning()
{
    // Builds the expected tuning straight from the parsers, bypassing the processor; the results
    // are dereferenced unchecked because loadSeptimal already requires these same texts to load.
    return *KeyboardTuning::fromScala(*ScalaFile::parseScale(septimalScale).value,
                                      *ScalaFile::parseKeyboardMap(whiteKeyMap).value)
                .value;
}

// The tuning the audio thread plays after the next block.
KeyboardTuning playedTuning(NuboAudioProcessor& processor)
{
    // The engine only picks up a newly loaded or restored tuning while processing, so one block
    // must run before its keyboardTuning is read.
    processor.prepareToPlay(48000.0, 64);
    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    return processor.engine.keyboardTuning;
}

} // namespace

TEST(Microtuning, TheScaleAndMapTravelWithTheSavedStateByContent)
{
    NuboAudioProcessor original;
    loadSeptimal(original);
    setParameter(original, Param::filterFreq, 42.0f);
    const auto state = savedState(original);

    NuboAudioProcessor restored;
    restore(restored, state);
    EXPECT_EQ(restored.microtuning.getScaleFileName(), "septimal.scl");
    EXPECT_EQ(restored.microtuning.getScaleDescription(), "7-limit just intonation");
    EXPECT_EQ(restored.microtuning.getKeyboardMapFileName(), "white.kbm");
    EXPECT_TRUE(playedTuning(restored) == septimalTuning());
    EXPECT_EQ(savedState(restored), state);

    // Drops the first eight bytes and the final byte of the saved block and decodes the rest as
    // UTF-8, so the test can search the XML directly.
    const auto text =
        juce::String::fromUTF8(static_cast<const char*>(state.getData()) + 8, static_cast<int>(state.getSize()) - 9);
    // The tuning element must follow the parameters, with the scale's own text embedded and its
    // newlines escaped as &#10;.
    EXPECT_TRUE(text.contains("</Parameters><TUNING><SCALE fileName=\"septimal.scl\" text=\"! septimal.scl&#10;"))
        << text;
}

// The largest files a tuning takes, whose every byte is written as a reference: the
// largest real state, which the readers' bounds must leave readable.
TEST(Microtuning, TheLargestFilesWrittenAsReferencesTravelWithTheSavedState)
{
    // Each quote is escaped as a multi-byte reference in the XML attribute, so the state grows
    // several times larger than the files. The 32 bytes held back leave room for the header lines
    // and the leading ! that turns the quotes into a comment, which keeps each file within
    // maxFileBytes.
    const auto quotes = juce::String::repeatedString("\"", ScalaFile::maxFileBytes - 32);
    const auto scale = "quotes\n1\n2/1\n!" + quotes;
    const auto map = "0\n0\n127\n60\n69\n440.0\n0\n!" + quotes;
    NuboAudioProcessor original;
    ASSERT_TRUE(original.microtuning.loadScaleText("quotes.scl", scale).wasOk());
    ASSERT_TRUE(original.microtuning.loadKeyboardMapText("quotes.kbm", map).wasOk());
    const auto state = savedState(original);

    NuboAudioProcessor restored;
    restore(restored, state);
    EXPECT_EQ(restored.microtuning.getScaleFileName(), "quotes.scl");
    EXPECT_EQ(restored.microtuning.getKeyboardMapFileName(), "quotes.kbm");
    EXPECT_EQ(savedState(restored), state);
}

// Standard tuning adds nothing to the state, so it stays byte for byte as without the feature.
TEST(Microtuning, StandardTuningLeavesTheStateAsWithoutIt)
{
    NuboAudioProcessor processor;
    const auto fresh = savedState(processor);
    loadSeptimal(processor);
    processor.microtuning.useStandardTuning();
    EXPECT_EQ(savedState(processor), fresh);
    EXPECT_TRUE(playedTuning(processor) == KeyboardTuning::standard());
}

TEST(Microtuning, AStateWithoutAUsableTuningRestoresItsParametersInStandardTuning)
{
    NuboAudioProcessor source;
    setParameter(source, Param::filterFreq, 42.0f);
    const auto state = savedState(source);
    // A valid one-note scale of just the octave, kept on its own so the two-scales case can repeat
    // it.
    const auto scale = "<SCALE fileName=\"a.scl\" text=\"a&#10;1&#10;2/1&#10;\"/>";

    const struct
    {
        const char* name;
        juce::String tuningXml;
    } cases[] = {
        { "no tuning part", "" },
        { "an empty tuning part", "<TUNING/>" },
        { "a scale that is not one", "<TUNING><SCALE fileName=\"a.scl\" text=\"a&#10;2&#10;3/2&#10;\"/></TUNING>" },
        { "a scale without text", "<TUNING><SCALE fileName=\"a.scl\"/></TUNING>" },
        { "two scales", juce::String("<TUNING>") + scale + scale + "</TUNING>" },
        { "a map whose reference key is silent",
          "<TUNING><KEYBOARDMAP fileName=\"m.kbm\" text=\"2&#10;0&#10;127&#10;60&#10;61&#10;440&#10;0&#10;0&#10;x\"/>"
          "</TUNING>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NuboAudioProcessor processor;
        loadSeptimal(processor);
        // Loading the septimal tuning first means standard tuning can only result if the restore
        // actively replaces it.
        restore(processor, withStatePart(state, "TUNING", c.tuningXml));
        EXPECT_FLOAT_EQ(parameterValue(processor, Param::filterFreq), 42.0f);
        EXPECT_TRUE(processor.microtuning.isStandard());
        EXPECT_TRUE(playedTuning(processor) == KeyboardTuning::standard());
    }
}

TEST(Microtuning, ARefusedFileChangesNothing)
{
    NuboAudioProcessor processor;
    loadSeptimal(processor);
    const auto state = savedState(processor);

    const auto refused = processor.microtuning.loadScaleText("bad.scl", "bad\n2\n3/2\n");
    // The scale text declares 2 notes but lists only the 3/2 pitch.
    EXPECT_EQ(refused.getErrorMessage(), "the scale has 2 notes but lists 1 pitches");
    EXPECT_FALSE(processor.microtuning.loadKeyboardMapText("bad.kbm", "12\n0\n127\n60\n61\n440\n0\n0\nx\n").wasOk());
    EXPECT_FALSE(processor.microtuning.loadScale(juce::File("/nonexistent/scale.scl")).wasOk());

    EXPECT_EQ(savedState(processor), state);
    EXPECT_TRUE(playedTuning(processor) == septimalTuning());
}

// A tuning belongs to the instance, like a project setting.
TEST(Microtuning, PresetsLeaveTheTuningAlone)
{
    NuboAudioProcessor processor;
    loadSeptimal(processor);
    // Loads a factory preset by name and index while a tuning is active; the tuning must survive
    // it.
    processor.presetManager->loadPreset(processor.factoryPresets[3].name, 3);
    EXPECT_EQ(processor.microtuning.getScaleFileName(), "septimal.scl");
    EXPECT_TRUE(playedTuning(processor) == septimalTuning());
}
