#include "presets/StateBlock.h"

// Blocks are framed as the framework's AudioProcessor::copyXmlToBinary frames XML, written and
// read here so that reading a state needs no processor.
namespace
{
constexpr juce::uint32 magicNumber = 0x21324356;
constexpr size_t headerBytes = 8;

// The text of a frame, read here so that it passes our own checks before it is parsed.
// Bytes that are not UTF-8 make the block unusable: the framework's string code walks them
// past their end.
juce::String textOf(const void* data, size_t size)
{
    if (data == nullptr || size <= headerBytes || size > StateBlock::maxBytes ||
        juce::ByteOrder::littleEndianInt(data) != magicNumber)
        return {};
    const auto length = static_cast<int>(juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4)));
    if (length <= 0)
        return {};

    const auto* text = static_cast<const char*>(data) + headerBytes;
    const int textSize = juce::jmin(static_cast<int>(size - headerBytes), length);
    if (!juce::CharPointer_UTF8::isValidString(text, textSize))
        return {};
    return juce::String::fromUTF8(text, textSize);
}

// The magic number, the text's length, the text on one line and a zero byte.
void frame(const juce::XmlElement& document, juce::MemoryBlock& destination)
{
    {
        juce::MemoryOutputStream out(destination, false);
        out.writeInt(static_cast<int>(magicNumber));
        out.writeInt(0);
        document.writeTo(out, juce::XmlElement::TextFormat().singleLine());
        out.writeByte(0);
    }
    const auto length =
        juce::ByteOrder::swapIfBigEndian(static_cast<juce::uint32>(destination.getSize() - headerBytes - 1));
    destination.copyFrom(&length, 4, sizeof(length));
}

bool hasAnyTag(const juce::XmlElement& element, const std::vector<juce::Identifier>& tags)
{
    for (const auto& tag : tags)
        if (PresetDocument::hasTag(element, tag.toString()))
            return true;
    return false;
}
} // namespace

namespace StateBlock
{
const juce::XmlElement* Contents::findPart(const juce::Identifier& tag) const
{
    for (const auto* child : document->getChildIterator())
        if (PresetDocument::hasTag(*child, tag.toString()))
            return child;
    return nullptr;
}

std::vector<const juce::XmlElement*> Contents::partsOtherThan(const std::vector<juce::Identifier>& knownTags) const
{
    std::vector<const juce::XmlElement*> parts;
    bool afterTree = false;
    for (const auto* child : document->getChildIterator())
    {
        if (PresetDocument::hasTag(*child, parameters.getType().toString()))
            afterTree = true;
        else if (afterTree && !hasAnyTag(*child, knownTags))
            parts.push_back(child);
    }
    return parts;
}

std::optional<Contents> read(const void* data, size_t size, const juce::Identifier& treeType)
{
    auto document = PresetDocument::parse(textOf(data, size));
    if (document == nullptr || !PresetDocument::hasTag(*document, documentTag.toString()))
        return std::nullopt;

    Contents contents{ {}, std::move(document) };
    const auto* treeElement = contents.findPart(treeType);
    if (treeElement == nullptr)
        return std::nullopt;
    contents.parameters = PresetDocument::toParameterTree(*treeElement, treeType);
    if (!contents.parameters.isValid())
        return std::nullopt;
    return contents;
}

juce::String describeRefusal(size_t size)
{
    return size > maxBytes ? "too large" : "damaged or beyond limits";
}

void write(const juce::ValueTree& parameters, std::vector<std::unique_ptr<juce::XmlElement>> parts,
           juce::MemoryBlock& destination)
{
    juce::XmlElement document(documentTag);
    document.setAttribute(formatVersionAttribute, formatVersion);
    document.addChildElement(parameters.createXml().release());
    for (auto& part : parts)
        document.addChildElement(part.release());
    frame(document, destination);
}
} // namespace StateBlock
