#pragma once

#include "parameters/ParameterLayout.h"
#include "plugin/PluginProcessor.h"

// Plain parameter values of a processor, by index: units of the range, a choice's index.
inline float parameterValue(NuboAudioProcessor& processor, Param::Index index)
{
    return processor.apvts.getRawParameterValue(allParameterIDs[static_cast<size_t>(index)].getParamID())->load();
}

inline void setParameter(NuboAudioProcessor& processor, Param::Index index, float plainValue)
{
    auto* parameter = processor.apvts.getParameter(allParameterIDs[static_cast<size_t>(index)].getParamID());
    parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
}

// Moves every parameter away from its default, to one end of its range.
inline void moveEveryParameterFromItsDefault(NuboAudioProcessor& processor)
{
    for (const auto& spec : Param::table)
    {
        auto* parameter = processor.apvts.getParameter(spec.id);
        parameter->setValueNotifyingHost(spec.defaultValue == spec.end ? 0.0f : 1.0f);
    }
}

inline Param::Values parameterValues(NuboAudioProcessor& processor)
{
    Param::Values values{};
    for (int i = 0; i < Param::count; ++i)
        values[static_cast<size_t>(i)] = parameterValue(processor, static_cast<Param::Index>(i));
    return values;
}

// The state block the processor saves now, and restoring one.
inline juce::MemoryBlock savedState(NuboAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return block;
}

// A state block's text: after the eight bytes of its frame, without the closing zero.
inline juce::String stateText(const juce::MemoryBlock& state)
{
    return juce::String::fromUTF8(static_cast<const char*>(state.getData()) + 8, static_cast<int>(state.getSize()) - 9);
}

inline void restore(NuboAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}

// A state block with its part `tag` replaced by `partXml` (none when empty).
inline juce::MemoryBlock withStatePart(const juce::MemoryBlock& state, const juce::String& tag,
                                       const juce::String& partXml)
{
    auto document = juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    document->deleteAllChildElementsWithTagName(tag);
    if (partXml.isNotEmpty())
        document->addChildElement(juce::parseXML(partXml).release());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(*document, block);
    return block;
}
