#pragma once

#include "plugin/PluginProcessor.h"
#include "presets/PresetProperties.h"
#include "tests/fuzz/ReaderChecks.h"

#include <climits>
#include <cmath>

// The properties every saved state block and every user preset file must keep, whatever
// their bytes: either nothing changes, or the parameter tree is replaced by a whole,
// usable tree that saves and restores to the same values. The fuzzers and the corpus
// replay test share them; each check returns what went wrong, or an empty string.
namespace FuzzChecks
{
inline Param::Values parameterValues(NuboAudioProcessor& processor)
{
    Param::Values values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = processor.apvts.getRawParameterValue(allParameterIDs[i].getParamID())->load();
    return values;
}

inline juce::String problemOfReplacedTree(NuboAudioProcessor& processor)
{
    const auto& state = processor.apvts.state;
    if (state.getType() != juce::Identifier("Parameters"))
        return "the tree's type is " + state.getType().toString();

    const auto values = parameterValues(processor);
    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto& spec = Param::table[i];
        const auto entry = state.getChildWithProperty(PresetEntry::id, spec.id);
        if (!entry.isValid())
            return juce::String("no entry for ") + spec.id;
        if (ReaderChecks::keepsRawText(entry[PresetEntry::value]))
            return juce::String(spec.id) + " keeps the text " + entry[PresetEntry::value].toString();
        if (!std::isfinite(values[i]) || values[i] < spec.start || values[i] > spec.end)
            return juce::String(spec.id) + " is " + juce::String(values[i]);
    }

    if (processor.presetManager->getCurrentPreset() != state[PresetProperty::presetName].toString())
        return "the current preset does not follow the tree";
    return {};
}

inline void restore(NuboAudioProcessor& processor, const void* data, size_t size)
{
    processor.setStateInformation(data, static_cast<int>(juce::jmin(size, static_cast<size_t>(INT_MAX))));
}

inline juce::String problemOfSavingAgain(NuboAudioProcessor& processor)
{
    const auto values = parameterValues(processor);
    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    restore(processor, saved.getData(), saved.getSize());
    return parameterValues(processor) == values ? juce::String() : "the state does not survive saving and restoring";
}

// Offers a state block to a processor that holds its "Init" preset.
inline juce::String checkStateBlock(NuboAudioProcessor& processor, const void* data, size_t size)
{
    processor.presetManager->loadPreset("Init", 0);
    processor.parametersChanged = false;
    const auto stateBefore = processor.apvts.state;
    const auto valuesBefore = parameterValues(processor);

    restore(processor, data, size);

    if (processor.apvts.state == stateBefore)
        return parameterValues(processor) == valuesBefore && !processor.parametersChanged &&
                       processor.presetManager->getCurrentPreset() == "Init"
                   ? juce::String()
                   : "an unusable block changed the plug-in";
    if (!processor.parametersChanged)
        return "a restore did not flag the change";
    if (const auto problem = problemOfReplacedTree(processor); problem.isNotEmpty())
        return problem;
    return problemOfSavingAgain(processor);
}

// Writes the bytes as the user preset "Fuzz" of the manager's folder and loads it into
// a processor that holds its "Init" preset.
inline juce::String checkPresetFile(NuboAudioProcessor& processor, Service::PresetManager& presets, const void* data,
                                    size_t size)
{
    presets.loadPreset("Init", 0);
    if (!presets.getPresetFile("Fuzz").replaceWithData(data, size))
        return "the preset file could not be written";
    const auto stateBefore = processor.apvts.state;
    const auto valuesBefore = parameterValues(processor);

    presets.loadPreset("Fuzz", -1);

    if (processor.apvts.state == stateBefore)
        return parameterValues(processor) == valuesBefore && presets.getCurrentPreset().isEmpty()
                   ? juce::String()
                   : "an unusable preset file changed the plug-in";
    if (presets.getCurrentPreset() != "Fuzz")
        return "a loaded preset is not named by its file";
    if (const auto problem = problemOfReplacedTree(processor); problem.isNotEmpty())
        return problem;
    return problemOfSavingAgain(processor);
}
} // namespace FuzzChecks
