#include "tools/PresetSelection.h"

#include "parameters/NumberText.h"
#include "presets/PresetDocument.h"
#include "presets/PresetProperties.h"
#include "presets/StateBlock.h"
#include "tools/ToolError.h"

namespace
{
[[noreturn]] void failInput(const juce::File& file, const juce::String& problem)
{
    throw ToolError(ExitCode::badInput, file.getFullPathName() + ": " + problem);
}

int listPosition(const juce::StringArray& presets, const juce::String& text)
{
    if (const int exact = presets.indexOf(text); exact >= 0)
        return exact;
    if (const int ignoringCase = presets.indexOf(text, true); ignoringCase >= 0)
        return ignoringCase;
    if (const auto number = parseInteger(text); number && *number >= 1 && *number <= presets.size())
        return static_cast<int>(*number) - 1;
    return -1;
}

void loadListedPreset(NuboAudioProcessor& processor, const juce::StringArray& presets, int position)
{
    auto& manager = *processor.presetManager;
    const auto& name = presets[position];
    manager.loadPreset(name, position);
    if (manager.getCurrentPreset() != name)
        failInput(manager.getPresetFile(name), "the user preset '" + name + "' could not be loaded");
}

void loadPresetDocument(NuboAudioProcessor& processor, const juce::File& file, const juce::MemoryBlock& data)
{
    const auto document = PresetDocument::parse(PresetDocument::decode(data.getData(), data.getSize()));
    if (document == nullptr)
        failInput(file, "neither a Nubo preset nor a saved Nubo state");

    const auto treeType = processor.apvts.state.getType();
    auto tree = PresetDocument::toParameterTree(*document, treeType);
    if (!tree.isValid())
        failInput(file, "not a Nubo preset: its root element is <" + document->getTagName() + ">, not <" +
                            treeType.toString() + ">");

    processor.apvts.replaceState(tree);
    processor.apvts.state.setProperty(PresetProperty::presetName, file.getFileNameWithoutExtension(), nullptr);
}

void loadPresetFile(NuboAudioProcessor& processor, const juce::File& file)
{
    if (file.getSize() > PresetDocument::maxFileBytes)
        failInput(file, "is larger than " + juce::File::descriptionOfSizeInBytes(PresetDocument::maxFileBytes) +
                            ", too large for a Nubo preset or state");
    juce::MemoryBlock data;
    if (!PresetDocument::loadFile(file, data))
        failInput(file, "cannot be read");

    if (const auto state = StateBlock::read(data.getData(), data.getSize(), processor.apvts.state.getType()))
        processor.applyState(*state);
    else
        loadPresetDocument(processor, file, data);
}

bool looksLikePath(const juce::String& text)
{
    return text.containsAnyOf("/\\") || text.endsWithIgnoreCase("." + PresetFolders::fileExtension);
}
} // namespace

void selectPreset(NuboAudioProcessor& processor, const juce::String& preset)
{
    if (preset.isEmpty())
        return;

    const auto presets = processor.presetManager->getAllPresets();
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(preset);

    if (const int position = listPosition(presets, preset); position >= 0)
        loadListedPreset(processor, presets, position);
    else if (file.existsAsFile())
        loadPresetFile(processor, file);
    else if (file.isDirectory())
        failInput(file, "is a folder, not a preset file");
    else if (looksLikePath(preset))
        failInput(file, "no such file");
    else
        throw ToolError(ExitCode::usage, "unknown preset '" + preset + "' (see --list-presets)");
}

juce::String describePresets(const NuboAudioProcessor& processor)
{
    using Kind = Service::PresetManager::Kind;
    const auto& manager = *processor.presetManager;
    const auto entries = manager.getPresetList();

    // A library sound names its category; a user preset in the personal folder names that folder.
    const auto note = [&manager](const Service::PresetManager::Entry& entry)
    {
        if (entry.kind == Kind::library)
            return " (" + entry.category + ")";
        if (entry.kind == Kind::user && entry.folder != manager.folders.shared)
            return " (in " + entry.folder.getFullPathName() + ")";
        return juce::String();
    };
    const auto section = [&entries, &note](Kind kind)
    {
        juce::String text;
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].kind == kind)
                text << juce::String(i + 1).paddedLeft(' ', 3) << "  " << entries[i].name << note(entries[i]) << "\n";
        return text;
    };

    const auto user = section(Kind::user);
    return "factory presets:\n" + section(Kind::factory) + "library presets:\n" + section(Kind::library) +
           "user presets in " + manager.folders.shared.getFullPathName() + ":\n" +
           (user.isEmpty() ? juce::String("     (none)\n") : user);
}
