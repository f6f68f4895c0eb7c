/*
 * Opens and refills the plug-in's own state inside a host's state block. For VST3 the host block
 * is JUCE binary XML whose "IComponent" child holds the plug-in block as base64 text. For LV2 it
 * is Turtle text in which the first quoted literal after "StateString" holds that base64.
 * pluginStateIn decodes the inner block; withPluginState encodes a new one into the same place and
 * keeps everything else. Both return an empty block when the container is not recognised.
 */
#include "tests/host/HostedState.h"

namespace
{
constexpr const char* vst3ComponentTag = "IComponent";
constexpr const char* lv2StateProperty = "StateString";

std::unique_ptr<juce::XmlElement> vst3Document(const juce::MemoryBlock& hostState)
{
    // Returns null when the block is not in the binary XML format, which the check below treats
    // like a missing component.
    auto document = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize()));
    if (document == nullptr || document->getChildByName(vst3ComponentTag) == nullptr)
        return nullptr;
    return document;
}

// The character range of the plug-in's state string in an LV2 host's Turtle document:
// the quoted literal that follows the state property; empty when there is none.
juce::Range<int> lv2StateLiteral(const juce::String& turtle)
{
    // Only the first occurrence of the property is considered.
    const int property = turtle.indexOf(lv2StateProperty);
    const int open = property < 0 ? -1 : turtle.indexOfChar(property, '"');
    const int close = open < 0 ? -1 : turtle.indexOfChar(open + 1, '"');
    // If the property sits at 10, the opening quote at 22 and the closing one at 27, the range is
    // 23 to 27: four characters, quotes excluded. A missing closing quote and an empty literal
    // both give an empty range.
    return close < 0 ? juce::Range<int>() : juce::Range<int>(open + 1, close);
}
} // namespace

juce::MemoryBlock pluginStateIn(HostedFormat format, const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock pluginState;
    if (format == HostedFormat::vst3)
    {
        if (const auto document = vst3Document(hostState))
            pluginState.fromBase64Encoding(document->getChildByName(vst3ComponentTag)->getAllSubText());
        return pluginState;
    }

    const auto turtle = hostState.toString();
    const auto literal = lv2StateLiteral(turtle);
    if (!literal.isEmpty())
        pluginState.fromBase64Encoding(turtle.substring(literal.getStart(), literal.getEnd()));
    return pluginState;
}

juce::MemoryBlock withPluginState(HostedFormat format, const juce::MemoryBlock& hostState,
                                  const juce::MemoryBlock& pluginState)
{
    juce::MemoryBlock refilled;
    if (format == HostedFormat::vst3)
    {
        if (const auto document = vst3Document(hostState))
        {
            auto* component = document->getChildByName(vst3ComponentTag);
            // The old base64 text is removed, so the new text replaces it instead of being
            // appended.
            component->deleteAllChildElements();
            component->addTextElement(pluginState.toBase64Encoding());
            juce::AudioProcessor::copyXmlToBinary(*document, refilled);
        }
        return refilled;
    }

    const auto turtle = hostState.toString();
    const auto literal = lv2StateLiteral(turtle);
    // Without a literal the result is an empty block, not the unchanged host state.
    if (literal.isEmpty())
        return refilled;
    // Base64 text never contains a quote, so the new literal stays delimited by the same quotes.
    const auto text = turtle.replaceSection(literal.getStart(), literal.getLength(), pluginState.toBase64Encoding());
    // The raw UTF-8 bytes are appended without a terminating null.
    refilled.append(text.toRawUTF8(), text.getNumBytesAsUTF8());
    return refilled;
}
