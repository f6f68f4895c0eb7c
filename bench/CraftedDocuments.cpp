/*
 * Builds worst-case documents for the plain-XML bounds by growing a real document. describe parses
 * a document's text and counts what it already holds. Each case turns that description and a
 * `past` of 0 or 1 into an Addition, and withAddition splices it into the holder element.
 * craftedDocuments runs every case and names each result. stateBlockOf and stateTextOf frame and
 * unframe a state's text, and RealDocuments describes the three real documents built from a new
 * processor.
 */
#include "bench/CraftedDocuments.h"

#include "plugin/PluginProcessor.h"
#include "presets/PresetDocument.h"
#include "presets/StateBlock.h"
#include "state/SettingsFile.h"

#include <algorithm>
#include <functional>

namespace
{
// Walks the tree depth first. Tag names and attribute names share one set, so a name used twice,
// or used both as a tag and as an attribute, counts once there, while every element and attribute
// still adds to its own count.
void countContents(const juce::XmlElement& element, Document& document)
{
    ++document.elements;
    document.names.insert(element.getTagName());
    for (int i = 0; i < element.getNumAttributes(); ++i)
        document.names.insert(element.getAttributeName(i));
    document.attributes += element.getNumAttributes();
    for (const auto* child : element.getChildIterator())
        countContents(*child, document);
}
} // namespace

Document describe(juce::String text, juce::String holderTag, juce::String entryTag, int holderDepth,
                  juce::int64 maxBytes)
{
    // The initializer follows Document's field order; the counts start at zero and the name set
    // starts empty, so only countContents fills them.
    Document document{ std::move(text), std::move(holderTag), std::move(entryTag), holderDepth, maxBytes, 0, 0, {} };
    countContents(*juce::parseXML(document.text), document);
    return document;
}

juce::String withAddition(const Document& document, const Addition& addition)
{
    const auto closing = "</" + document.holderTag + ">";
    // The holder's opening tag is found as its name followed by a space, so it must carry an
    // attribute in the text. Elements go where the holder's last closing tag stands in the
    // document's text.
    return document.text
        .replaceFirstOccurrenceOf("<" + document.holderTag + " ", "<" + document.holderTag + addition.attributes + " ")
        .replaceSection(document.text.lastIndexOf(closing), 0, addition.elements);
}

juce::String nameOf(int index, int count, int bytes)
{
    // For example, nameOf(0, 3) is "n0000003" and nameOf(2, 3) is "n0000001", so each later name
    // sorts before the earlier ones. Every name is `bytes` long while count - index has at most
    // seven digits.
    return juce::String::repeatedString("n", bytes - 7) + juce::String(count - index).paddedLeft('0', 7);
}

juce::String entriesWithAttributes(const Document& document, int count, int perElement,
                                   const std::function<juce::String(int)>& name)
{
    juce::MemoryOutputStream elements; // juce::String would copy itself at each append
    // For example, count 5 with perElement 2 gives three entries holding attributes 0–1, 2–3 and
    // 4, all with empty values.
    for (int i = 0; i < count; i += perElement)
    {
        elements << "<" << document.entryTag;
        for (int j = i; j < std::min(count, i + perElement); ++j)
            elements << " " << name(j) << "=\"\"";
        elements << "/>";
    }
    return elements.toString();
}

namespace
{
// Every attribute goes on one run with no splitting, for the holder's own tag.
juce::String attributes(int count, const std::function<juce::String(int)>& name)
{
    juce::MemoryOutputStream text;
    for (int i = 0; i < count; ++i)
        text << " " << name(i) << "=\"\"";
    return text.toString();
}

// The most references a value of nothing else may hold: the framework copies the value read
// so far for each one, n * (n - 1) / 2 bytes in all.
juce::int64 mostReferencesInAValue()
{
    juce::int64 references = 0;
    // Stops at the first n where n(n+1)/2 exceeds the limit, which is the largest n whose n(n-1)/2
    // fits. With a limit of 10 the loop ends at 5, since 5·4/2 = 10.
    while ((references + 1) * references / 2 <= limits.copiedValueBytes)
        ++references;
    return references;
}

juce::String valueWithReferences(juce::int64 text, juce::int64 references)
{
    // Each "&lt;" is four bytes of text that the parser reads as one character.
    return " v=\"" + juce::String::repeatedString("x", static_cast<int>(text)) +
           juce::String::repeatedString("&lt;", static_cast<int>(references)) + "\"";
}

// The crafted cases: each makes an addition to a real document that brings it to one
// bound, or one past it.
struct Case
{
    const char* name;
    // Called with past 0 for the case at its bound and past 1 for one past it.
    std::function<Addition(const Document&, int past)> addition;
    bool atABound = true; // else only the addition with past = 0
};

const std::vector<Case> cases{
    { "attribute names",
      [](const Document& d, int past)
      {
          // Counts only names the document lacks, so the distinct names reach limits.names + past.
          const int count = limits.names - static_cast<int>(d.names.size()) + past;
          return Addition{ {},
                           entriesWithAttributes(d, count, limits.attributesPerElement,
                                                 [count](int i) { return nameOf(i, count); }) };
      } },
    { "element names",
      [](const Document& d, int past)
      {
          const int count = limits.names - static_cast<int>(d.names.size()) + past;
          juce::MemoryOutputStream elements;
          for (int i = 0; i < count; ++i)
              elements << "<" << nameOf(i, count) << "/>";
          return Addition{ {}, elements.toString() };
      } },
    { "longest names",
      [](const Document& d, int past)
      {
          // The count stays at the limit; with past set, only the first name is one byte longer
          // than limits.nameBytes.
          const int count = limits.names - static_cast<int>(d.names.size());
          return Addition{ {},
                           entriesWithAttributes(d, count, limits.attributesPerElement,
                                                 [count, past](int i) {
                                                     return nameOf(i, count, limits.nameBytes + (i == 0 ? past : 0));
                                                 }) };
      } },
    { "attributes in an element",
      [](const Document& d, int past)
      {
          const int count = limits.attributesPerElement + past;
          // A single entry holds all the attributes, named downwards from 1048576.
          return Addition{ {}, entriesWithAttributes(d, count, count, [](int i) { return nameOf(i, 1 << 20); }) };
      } },
    { "attributes in all",
      [](const Document& d, int past)
      {
          const int count = limits.attributes - d.attributes + past;
          return Addition{ {},
                           entriesWithAttributes(d, count, limits.attributesPerElement,
                                                 [](int i)
                                                 { return nameOf(i % limits.attributesPerElement, 1 << 20); }) };
      } },
    { "elements",
      [](const Document& d, int past)
      {
          return Addition{ {},
                           juce::String::repeatedString("<" + d.entryTag + "/>", limits.elements - d.elements + past) };
      } },
    { "deepest nesting",
      [](const Document& d, int past)
      {
          const int depth = limits.depth - d.holderDepth;
          const auto chain = juce::String::repeatedString("<" + d.entryTag + ">", depth - 1) + "<" + d.entryTag + "/>" +
                             juce::String::repeatedString("</" + d.entryTag + ">", depth - 1);
          const auto deeper = "<" + d.entryTag + ">" + chain + "</" + d.entryTag + ">";
          // Each chain is `depth` elements and `deeper` is one more. For example, with 100
          // elements left, depth 10 and past 1, this makes 8 chains plus deeper, 91 elements in
          // all.
          const int chains = (limits.elements - d.elements - past * (depth + 1)) / depth;
          return Addition{ {}, juce::String::repeatedString(chain, chains) + (past ? deeper : "") };
      } },
    { "largest size",
      [](const Document& d, int past)
      {
          const auto padding = [](juce::int64 bytes)
          { return " p=\"" + juce::String::repeatedString("x", static_cast<int>(bytes) - 5) + "\""; };
          return Addition{ padding(d.maxBytes - d.text.getNumBytesAsUTF8() + past), {} };
      } },
    // As many elements as may be, each naming a sound as long as the size leaves room for,
    // the names alike but for their ends: the settings file's favourites at their worst.
    { "long values",
      [](const Document& d, int past)
      {
          const int count = limits.elements - d.elements + past;
          // Shares the room left among count + 1 elements and keeps 30 bytes of each for the
          // markup around the name.
          const int bytes = static_cast<int>((d.maxBytes - d.text.getNumBytesAsUTF8()) / (count + 1)) - 30;
          juce::MemoryOutputStream elements;
          for (int i = 0; i < count; ++i)
              elements << "<" << d.entryTag << " name=\"" << nameOf(i, count, bytes) << "\"/>";
          return Addition{ {}, elements.toString() };
      } },
    // The tracker's case: 400,000 attribute names in 4.7 MB.
    { "400000 attribute names",
      [](const Document&, int) {
          // Not at a bound, so craftedDocuments makes only its past = 0 document, under the bare
          // case name.
          return Addition{ attributes(400000, [](int i) { return nameOf(i, 400000); }), {} };
      },
      false },
    { "references in a value",
      [](const Document&, int past) {
          return Addition{ valueWithReferences(0, mostReferencesInAValue() + past), {} };
      } },
    { "text then references",
      [](const Document&, int past)
      {
          // Text, then references up to the last place one may stand (or one byte past it).
          const int references = limits.bytesBeforeAReference / 2 + 1;
          // One byte of text per two bound bytes; past adds a single character of text.
          return Addition{ valueWithReferences(limits.bytesBeforeAReference / 2 + past, references), {} };
      } },
};
} // namespace

std::vector<CraftedDocument> craftedDocuments(const Document& document)
{
    std::vector<CraftedDocument> documents;
    for (const auto& c : cases)
        for (const int past : { 0, 1 })
            if (!past || c.atABound)
                documents.push_back({ juce::String(c.name) + (c.atABound ? (past ? "/past" : "/within") : ""),
                                      withAddition(document, c.addition(document, past)) });
    return documents;
}

juce::MemoryBlock stateBlockOf(const juce::String& text)
{
    juce::MemoryOutputStream out;
    // Layout: a fixed 4-byte header value, the text's length in UTF-8 bytes, the text, then a zero
    // byte.
    out.writeInt(0x21324356);
    out.writeInt(static_cast<int>(text.getNumBytesAsUTF8()));
    out.write(text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte(0);
    return out.getMemoryBlock();
}

juce::String stateTextOf(const juce::MemoryBlock& block)
{
    // Skips the 8 header bytes and drops them plus the trailing zero byte, 9 in all.
    return juce::String::fromUTF8(static_cast<const char*>(block.getData()) + 8, static_cast<int>(block.getSize()) - 9);
}

RealDocuments::RealDocuments()
{
    NuboAudioProcessor processor;
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    // The state's text bound is the block's bound less the 9 framing bytes. Its holder is at depth
    // 2, where the preset's is at depth 1.
    state = describe(stateTextOf(block), "Parameters", "PARAM", 2, StateBlock::maxBytes - 9);
    preset =
        describe(processor.apvts.state.createXml()->toString(), "Parameters", "PARAM", 1, PresetDocument::maxFileBytes);
    // The settings document is a fixed text with one favourite rather than a file read from disk.
    settings = describe("<NuboSettings programChangeSelectsSounds=\"1\"><Favourite name=\"Brassy\"/></NuboSettings>",
                        "NuboSettings", "Favourite", 1, SettingsFile::maxFileBytes);
}
