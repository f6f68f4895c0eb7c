/*
 * Tests the state block the processor saves and restores: framed XML whose root holds the
 * parameter tree and any further parts. Helpers build blocks by hand from a magic number, a length
 * field, the text and a final zero byte, so that single fields can be corrupted. They can also
 * frame an XmlElement as the framework does. The tests cover the exact layout of a fresh save, the
 * framing, full round trips, refusal without side effects and its notice, repair of damaged
 * values, strict number reading and byte-for-byte resaves.
 */
#include "presets/PresetProperties.h"
#include "presets/StateBlock.h"
#include "tests/plugin/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace
{
// Compared against a saved block's first four bytes; blocks built with stateMagic + 1 must be
// refused.
constexpr juce::uint32 stateMagic = 0x21324356;

juce::String textOf(const juce::MemoryBlock& block)
{
    // Skips the 8-byte header and drops the final zero, leaving size - 9 bytes of text. E.g. a
    // 1009-byte block gives 1000 bytes.
    return juce::String::fromUTF8(static_cast<const char*>(block.getData()) + 8, static_cast<int>(block.getSize()) - 9);
}

// The magic and the length field are written as 32-bit little-endian ints, followed by the text's
// UTF-8 bytes and a zero. lengthField is written as given, so a test can make it disagree with the
// text.
juce::MemoryBlock blockOf(const juce::String& text, int lengthField, juce::uint32 magic = stateMagic)
{
    juce::MemoryOutputStream out;
    out.writeInt(static_cast<int>(magic));
    out.writeInt(lengthField);
    out.write(text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte(0);
    return out.getMemoryBlock();
}

juce::MemoryBlock blockOf(const juce::String& text)
{
    // The length field counts the UTF-8 bytes without the final zero, as in a saved block.
    return blockOf(text, static_cast<int>(text.getNumBytesAsUTF8()));
}

juce::MemoryBlock blockOf(const juce::XmlElement& document)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(document, block);
    return block;
}

juce::String rootProperty(NuboAudioProcessor& processor, const juce::String& name)
{
    return processor.apvts.state[name].toString();
}

// The root properties in the order the round-trip test compares them.
const juce::String rootProperties[] = { PresetProperty::presetName, PresetProperty::presetType,
                                        PresetProperty::presetIndex, PresetProperty::presetParamsDidChange,
                                        PresetProperty::version };
} // namespace

TEST(State, AFreshInstanceSavesTheExactBlock)
{
    NuboAudioProcessor processor;
    juce::MemoryBlock block(4000);
    // Prefilling 4000 bytes shows that saving replaces the block's content and size rather than
    // writing into or after it.
    block.fillWith(0xab);
    processor.getStateInformation(block);

    const auto* bytes = static_cast<const juce::uint8*>(block.getData());
    const auto size = block.getSize();
    ASSERT_GT(size, 9u);
    // The first four bytes are stateMagic, lowest byte first. The length field counts the text
    // without the final zero, so it equals size - 9.
    EXPECT_EQ((std::vector<int>(bytes, bytes + 4)), (std::vector<int>{ 0x56, 0x43, 0x32, 0x21 }));
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), size - 9);
    EXPECT_EQ(bytes[size - 1], 0);

    const auto text = textOf(block);
    // No NUL, carriage return or newline: the document is written on one line, with a single space
    // after the declaration.
    EXPECT_FALSE(text.containsAnyOf(juce::String::charToString(0) + "\r\n"));
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PLUGIN version=\"1.2\">"
                                "<Parameters presetName=\"Init\" presetType=\"0\" presetIndex=\"0\" "
                                "presetParamsDidChange=\"0\" version=\"1.0.0\">"))
        << text;

    const auto document = juce::parseXML(text);
    ASSERT_NE(document, nullptr);
    // A fresh instance saves only the parameter tree, with one PARAM entry per parameter and
    // nothing else.
    ASSERT_EQ(document->getNumChildElements(), 1);
    const auto* tree = document->getChildByName("Parameters");
    ASSERT_NE(tree, nullptr);
    std::set<juce::String> ids;
    for (const auto* entry : tree->getChildIterator())
    {
        EXPECT_EQ(entry->getTagName(), "PARAM");
        ids.insert(entry->getStringAttribute("id"));
    }
    std::set<juce::String> expectedIds;
    for (const auto& id : allParameterIDs)
        expectedIds.insert(id.getParamID());
    EXPECT_EQ(tree->getNumChildElements(), Param::count);
    EXPECT_EQ(ids, expectedIds);
}

// Hosts' projects hold blocks the framework framed: the state is framed byte for byte as
// it frames XML, whatever the block held before.
TEST(State, TheBlockIsFramedAsTheFrameworkFramesXml)
{
    NuboAudioProcessor processor;
    auto part = std::make_unique<juce::XmlElement>("FUTURE");
    // Non-ASCII UTF-8 bytes together with & and angle brackets test that escaping and encoding
    // match the framework's.
    part->setAttribute("text", juce::String::fromUTF8("\xc3\xa9t\xc3\xa9 & <winter>"));
    std::vector<std::unique_ptr<juce::XmlElement>> parts;
    parts.push_back(std::make_unique<juce::XmlElement>(*part));

    juce::MemoryBlock block(4000);
    block.fillWith(0xab);
    // write gets a copy of the part; the original goes into the hand-built reference below. The
    // prefill would show any leftover bytes in the comparison.
    StateBlock::write(processor.apvts.copyState(), std::move(parts), block);

    // The reference is built by hand: root tag and format version, the parameter tree, then the
    // extra part, all framed by copyXmlToBinary.
    juce::XmlElement document(StateBlock::documentTag);
    document.setAttribute(StateBlock::formatVersionAttribute, StateBlock::formatVersion);
    document.addChildElement(processor.apvts.copyState().createXml().release());
    document.addChildElement(part.release());
    juce::MemoryBlock framed;
    juce::AudioProcessor::copyXmlToBinary(document, framed);
    EXPECT_EQ(block, framed);
}

TEST(State, RestoringBringsBackEveryParameterAndTheRootProperties)
{
    NuboAudioProcessor source;
    // Every parameter and root property is moved from its fresh value, so a restore that skipped
    // any of them would be caught.
    moveEveryParameterFromItsDefault(source);
    source.apvts.state.setProperty(PresetProperty::presetName, "Round Trip", nullptr);
    source.apvts.state.setProperty(PresetProperty::presetType, 1, nullptr);
    source.apvts.state.setProperty(PresetProperty::presetIndex, 12, nullptr);
    source.apvts.state.setProperty(PresetProperty::presetParamsDidChange, 1, nullptr);
    source.apvts.state.setProperty(PresetProperty::version, "0.9.0", nullptr);
    const auto block = savedState(source);
    const auto expected = parameterValues(source);

    NuboAudioProcessor fresh;
    // source is changed by a factory preset before its own block is restored, so the restore must
    // overwrite a changed instance as well as a fresh one.
    source.presetManager->loadPreset("Brassy", 5);
    for (auto* target : { &fresh, &source })
    {
        // Cleared so the checks below show that the restore sets the flags.
        target->parametersChanged = false;
        restore(*target, block);

        EXPECT_EQ(parameterValues(*target), expected);
        std::vector<juce::String> root;
        for (const auto& property : rootProperties)
            root.push_back(rootProperty(*target, property));
        EXPECT_EQ(root, (std::vector<juce::String>{ "Round Trip", "1", "12", "1", "0.9.0" }));
        EXPECT_EQ(target->presetManager->getCurrentPreset(), "Round Trip");
        EXPECT_TRUE(target->parametersChanged);
        EXPECT_TRUE(target->resetRequested);
    }
}

// Each block is offered to an instance whose "Filter Freq" is 42 and whose preset is
// "Before"; a usable block brings the saved 61.5 and "Saved", anything else changes nothing.
TEST(State, UnusableBlocksChangeNothingAndUsableOnesRestoreWhole)
{
    NuboAudioProcessor source;
    setParameter(source, Param::filterFreq, 61.5f);
    source.apvts.state.setProperty(PresetProperty::presetName, "Saved", nullptr);
    const auto valid = savedState(source);
    const auto text = textOf(valid);
    const int length = static_cast<int>(text.getNumBytesAsUTF8());
    // The parameter tree's text alone: after the declaration's "?> ", past the root's opening tag,
    // up to its closing tag.
    const auto tree = text.fromFirstOccurrenceOf("?> ", false, false)
                          .fromFirstOccurrenceOf(">", false, false)
                          .upToLastOccurrenceOf("</PLUGIN>", false, false);

    // An attribute of `size` bytes, a space included.
    const auto padding = [](int size) { return "p=\"" + juce::String::repeatedString("x", size - 5) + "\" "; };
    // The block size the limit cases probe. Padding of limit - 9 - length makes the text limit - 9
    // bytes, so the block is exactly limit bytes and restores; one byte more is refused.
    const int limit = 8 * 1024 * 1024;

    auto notUtf8 = valid;
    // 8 header bytes plus the name's offset in the text. Two of its bytes become 0xff and 0xfe,
    // which never occur in UTF-8, while the length stays the same.
    const auto nameAt = static_cast<size_t>(8 + text.indexOf("Saved"));
    notUtf8[nameAt + 2] = '\xff';
    notUtf8[nameAt + 3] = '\xfe';

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
        bool restores;
    };
    // A length field longer than the data is tolerated, but one shorter than the text is not. Tag
    // names differing only in case are accepted. A bare tree, duplicate attributes, entities,
    // non-UTF-8 bytes, more than 10,000 elements and deep nesting are refused, while a missing or
    // other version still restores.
    std::vector<Case> cases{
        { "other magic number", blockOf(text, length, stateMagic + 1), false },
        { "length 0", blockOf(text, 0), false },
        { "negative length", blockOf(text, -5), false },
        { "length beyond the data", blockOf(text, length + 1000), true },
        { "length cutting the text", blockOf(text, length - 5), false },
        { "not XML", blockOf("no XML at all"), false },
        { "other root", blockOf(text.replace("PLUGIN", "STATE")), false },
        { "root in lower case", blockOf(text.replace("PLUGIN", "plugin")), true },
        { "no child", blockOf("<PLUGIN version=\"1.2\"/>"), false },
        { "child named otherwise", blockOf(text.replace("Parameters", "Settings")), false },
        { "child in lower case", blockOf(text.replace("Parameters", "parameters")), true },
        { "bare parameter tree", blockOf(tree), false },
        { "document type with a recursive entity",
          blockOf(text.replace("?> <PLUGIN", "?> <!DOCTYPE PLUGIN [<!ENTITY a \"&a;\">]> <PLUGIN")
                      .replace("presetName=\"Saved\"", "presetName=\"&a;\"")),
          false },
        { "processing instruction before text", blockOf(text.replaceFirstOccurrenceOf("<PARAM", "<?pi?>x<PARAM")),
          false },
        { "a value given twice", blockOf(text.replace("value=\"61.5\"", "value=\"61.5\" value=\"7\"")), false },
        { "a name given twice, once as binary",
          blockOf(text.replace("presetName=\"Saved\"", "presetName=\"Saved\" base64:presetName=\"" +
                                                           juce::MemoryBlock("abc", 3).toBase64Encoding() + "\"")),
          false },
        { "bytes that are not UTF-8", notUtf8, false },
        { "other version", blockOf(text.replace("version=\"1.2\"", "version=\"0.1\"")), true },
        { "just within the size limit",
          blockOf(text.replace("presetName=", padding(limit - 9 - length) + "presetName=")), true },
        { "beyond the size limit", blockOf(text.replace("presetName=", padding(limit - 8 - length) + "presetName=")),
          false },
        { "many elements", blockOf(text.replace("</PLUGIN>", juce::String::repeatedString("<a/>", 9000) + "</PLUGIN>")),
          true },
        { "more than 10,000 elements",
          blockOf(text.replace("</PLUGIN>", juce::String::repeatedString("<a/>", 10000) + "</PLUGIN>")), false },
        { "nested far too deep",
          blockOf(text.replace("</PLUGIN>", juce::String::repeatedString("<a>", 100000) +
                                                juce::String::repeatedString("</a>", 100000) + "</PLUGIN>")),
          false },
        { "no version", blockOf(text.replace("PLUGIN version=\"1.2\"", "PLUGIN")), true },
    };
    // Blocks of 0 to 8 bytes hold at most a header and no text.
    for (size_t size = 0; size <= 8; ++size)
        cases.push_back({ "8 bytes or less", juce::MemoryBlock(valid.getData(), size), false });

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        NuboAudioProcessor target;
        setParameter(target, Param::filterFreq, 42.0f);
        target.apvts.state.setProperty(PresetProperty::presetName, "Before", nullptr);
        target.parametersChanged = false;
        target.resetRequested = false;
        // ValueTree copies share one tree and == compares identity, so the check below shows
        // whether the restore replaced the tree object.
        const auto stateBefore = target.apvts.state;

        restore(target, c.block);

        EXPECT_EQ(parameterValue(target, Param::filterFreq), c.restores ? 61.5f : 42.0f);
        EXPECT_EQ(target.presetManager->getCurrentPreset(), c.restores ? "Saved" : "Before");
        EXPECT_EQ(target.apvts.state == stateBefore, !c.restores);
        EXPECT_EQ(target.apvts.state.getType().toString(), "Parameters");
        EXPECT_EQ(target.parametersChanged.load(), c.restores);
        EXPECT_EQ(target.resetRequested.load(), c.restores);
        const bool noState = c.block.isEmpty();
        // A refused block leaves a notice; an empty block counts as no state and leaves none.
        EXPECT_EQ(target.restoreNotice.getText().isEmpty(), c.restores || noState) << "a refused state is told";
    }
}

// The notice of a refused state names the reason and stays until the sound is replaced,
// by a restore or by a preset load.
TEST(State, ARefusedStateIsToldUntilARestoreOrAPresetLoadReplacesTheSound)
{
    NuboAudioProcessor source;
    const auto valid = savedState(source);
    // One byte over StateBlock::maxBytes, so it is refused for its size alone.
    const juce::MemoryBlock tooLarge(StateBlock::maxBytes + 1);

    struct Case
    {
        const char* what;
        std::function<void(NuboAudioProcessor&)> replace;
    };
    const Case cases[] = {
        { "a restore", [&valid](NuboAudioProcessor& target) { restore(target, valid); } },
        { "a preset load", [](NuboAudioProcessor& target) { target.presetManager->loadPreset("Init", 0); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        NuboAudioProcessor target;
        restore(target, tooLarge);
        EXPECT_TRUE(target.restoreNotice.getText().contains("too large"));
        // After a second refusal the notice gives that refusal's reason and says the sound was
        // kept.
        restore(target, blockOf("no XML at all"));
        EXPECT_TRUE(target.restoreNotice.getText().contains("damaged"));
        EXPECT_TRUE(target.restoreNotice.getText().contains("nothing changed"));

        c.replace(target);
        EXPECT_EQ(target.restoreNotice.getText(), "");
    }
}

// A damaged tree must not leave some parameters at the values they had before the
// restore: every parameter ends up defined by the block.
TEST(State, ARestoreSetsEveryParameterEvenFromADamagedTree)
{
    NuboAudioProcessor source;
    setParameter(source, Param::filterFreq, 61.5f);
    const auto document = juce::parseXML(textOf(savedState(source)));
    auto* tree = document->getChildByName("Parameters");
    const auto entry = [tree](const char* id) { return tree->getChildByAttribute("id", id); };
    // Five kinds of damage. A missing entry, NaN and an entry without a value fall back to the
    // default. Values out of range, 1e300 and -7, clamp to the nearer end.
    tree->removeChildElement(entry("oscTune"), true);
    entry("filterReso")->setAttribute("value", "nan");
    entry("driveAmount")->setAttribute("value", "1e300");
    entry("filterType")->setAttribute("value", "-7");
    entry("glideBend")->removeAttribute("value");

    NuboAudioProcessor target;
    // The target starts with every parameter moved, so any parameter the restore left alone would
    // differ from the expected values.
    moveEveryParameterFromItsDefault(target);
    restore(target, blockOf(*document));

    auto expected = parameterValues(source);
    expected[Param::oscTune] = Param::table[Param::oscTune].defaultValue;
    expected[Param::filterReso] = Param::table[Param::filterReso].defaultValue;
    expected[Param::driveAmount] = Param::table[Param::driveAmount].end;
    expected[Param::filterType] = Param::table[Param::filterType].start;
    expected[Param::glideBend] = Param::table[Param::glideBend].defaultValue;
    EXPECT_EQ(parameterValues(target), expected);

    const auto resaved = juce::parseXML(textOf(savedState(target)));
    // Saving again writes an entry for every parameter, including the one missing from the block.
    EXPECT_EQ(resaved->getChildByName("Parameters")->getNumChildElements(), Param::count);
}

// Values are read by the strict number reader: a magnitude beyond a double counts as out
// of range, never wraps; text that is not a number counts as missing. The restored tree
// holds each number as its parameter took it, and saving writes that number.
TEST(State, ValuesAreReadStrictlyAndSavedAsTheParametersTookThem)
{
    struct ValueCase
    {
        Param::Index parameter;
        const char* text;
        float expected;
        const char* savedText;
    };
    const auto& table = Param::table;
    // Exponents past 32 bits still read as huge or tiny: 1e4294967297 clamps to the end and
    // 1e-4294967297 reads as 0. " +.5e2 " reads 50 and "5." reads 5. Hex, inf, empty text and a
    // trailing "%" count as missing and fall to the default, e.g. 30 for filterDecay.
    const ValueCase cases[] = {
        { Param::filterFreq, "1e4294967297", table[Param::filterFreq].end, "100.0" },
        { Param::filterReso, "1e400", table[Param::filterReso].end, "100.0" },
        { Param::oscTune, "15.0333e3080000000000", table[Param::oscTune].end, "24.0" },
        { Param::filterEnv, "-1e400", table[Param::filterEnv].start, "-100.0" },
        { Param::glideRate, "1e-4294967297", 0.0f, "0.0" },
        { Param::driveAmount, " +.5e2 ", 50.0f, "50.0" },
        { Param::envDecay, "5.", 5.0f, "5.0" },
        { Param::filterDecay, "0x10", table[Param::filterDecay].defaultValue, "30.0" },
        { Param::envRelease, "inf", table[Param::envRelease].defaultValue, "30.0" },
        { Param::filterRelease, "", table[Param::filterRelease].defaultValue, "25.0" },
        { Param::noise, "12 %", table[Param::noise].defaultValue, "0.0" },
    };

    NuboAudioProcessor source;
    moveEveryParameterFromItsDefault(source);
    const auto document = juce::parseXML(textOf(savedState(source)));
    auto* tree = document->getChildByName("Parameters");
    for (const auto& c : cases)
        tree->getChildByAttribute("id", table[c.parameter].id)->setAttribute("value", c.text);

    NuboAudioProcessor target;
    restore(target, blockOf(*document));
    const auto resaved = juce::parseXML(textOf(savedState(target)));
    const auto* resavedTree = resaved->getChildByName("Parameters");

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto* id = table[c.parameter].id;
        EXPECT_EQ(parameterValue(target, c.parameter), c.expected);
        // The restored tree holds a number rather than the block's text, so saving writes the
        // parameter's own form, e.g. "5." is saved as "5.0".
        EXPECT_FALSE(target.apvts.state.getChildWithProperty("id", id)["value"].isString());
        EXPECT_EQ(resavedTree->getChildByAttribute("id", id)->getStringAttribute("value"), c.savedText);
    }
}

// A state as the plug-in saves it, restored and saved again, gives the same bytes: fresh,
// after a factory preset (whose values keep their two decimals) and after edits.
TEST(State, AStateWeSavedSavesAgainByteForByte)
{
    const std::vector<std::pair<const char*, std::function<void(NuboAudioProcessor&)>>> setups{
        { "fresh", [](NuboAudioProcessor&) {} },
        { "factory preset", [](NuboAudioProcessor& p) { p.presetManager->loadPreset("Fun-key", 2); } },
        { "every parameter moved", [](NuboAudioProcessor& p) { moveEveryParameterFromItsDefault(p); } },
        { "odd values",
          [](NuboAudioProcessor& p)
          {
              // A factory preset followed by values with more than two decimals, to check those
              // are saved again unchanged.
              p.presetManager->loadPreset("Brassy", 5);
              setParameter(p, Param::lfoRate, 0.3337f);
              setParameter(p, Param::oscFine, -12.3f);
              setParameter(p, Param::glideBend, 0.07f);
          } },
    };

    for (const auto& [what, setup] : setups)
    {
        SCOPED_TRACE(what);
        NuboAudioProcessor source;
        setup(source);
        const auto saved = savedState(source);

        NuboAudioProcessor target;
        restore(target, saved);
        // Comparing the texts shows any difference as readable XML in the failure message.
        EXPECT_EQ(textOf(savedState(target)), textOf(saved));
    }
}
