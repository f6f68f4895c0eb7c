/*
 * Resolves a preset argument into the processor's state and lists the available presets.
 * selectPreset tries the preset manager's list first through listPosition, then a file relative to
 * the working directory. loadPresetFile reads that file as a state block or, failing that, as a
 * preset document. Other cases become ToolErrors, badInput or usage depending on whether the text
 * looked like a file. describePresets prints the list with one-based numbers, the same numbers
 * listPosition accepts.
 */
#include "tools/PresetSelection.h"

#include "parameters/NumberText.h"
#include "presets/PresetDocument.h"
#include "presets/PresetProperties.h"
#include "presets/StateBlock.h"
#include "tools/ToolError.h"

#include <functional>

namespace
{
[[noreturn]] void failInput(const juce::File& file, const juce::String& problem)
{
    throw ToolError(ExitCode::badInput, file.getFullPathName() + ": " + problem);
}

// The order of checks matters: a preset literally named "3" wins over the third entry. Numbers are
// one-based, so "1" gives position 0, while "0" or size+1 falls through to -1.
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
    // Success is judged by whether the manager's current preset is now this name afterwards.
    manager.loadPreset(name, position);
    if (manager.getCurrentPreset() != name)
        failInput(manager.getPresetFile(name), "the user preset '" + name + "' could not be loaded");
}

void loadPresetDocument(NuboAudioProcessor& processor, const juce::File& file, const juce::MemoryBlock& data)
{
    // A null document means the data could not be decoded or parsed as a preset document.
    const auto document = PresetDocument::parse(PresetDocument::decode(data.getData(), data.getSize()));
    if (document == nullptr)
        failInput(file, "neither a Nubo preset nor a saved Nubo state");

    const auto treeType = processor.apvts.state.getType();
    // The tree is invalid when the document's root element is not the parameter tree's type, which
    // produces the message that names both.
    auto tree = PresetDocument::toParameterTree(*document, treeType);
    if (!tree.isValid())
        failInput(file, "not a Nubo preset: its root element is <" + document->getTagName() + ">, not <" +
                            treeType.toString() + ">");

    // The preset name shown is the file name without its extension, so a file "Warm Pad" with any
    // extension shows as "Warm Pad".
    processor.apvts.replaceState(tree);
    processor.apvts.state.setProperty(PresetProperty::presetName, file.getFileNameWithoutExtension(), nullptr);
}

void loadPresetFile(NuboAudioProcessor& processor, const juce::File& file)
{
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (file.getSize() > PresetDocument::maxFileBytes)
        failInput(file, "is larger than " + juce::File::descriptionOfSizeInBytes(PresetDocument::maxFileBytes) +
                            ", too large for a Nubo preset or state");
    juce::MemoryBlock data;
    if (!PresetDocument::loadFile(file, data))
        failInput(file, "cannot be read");

    // A state block is tried first. Only data that isn't one is parsed as a preset document, so
    // both saved states and preset documents are accepted.
    if (const auto state = StateBlock::read(data.getData(), data.getSize(), processor.apvts.state.getType()))
        processor.applyState(*state);
    else
        loadPresetDocument(processor, file, data);
}

// For text that is neither listed nor an existing file, a slash, a backslash or the preset
// extension marks it as a path, giving badInput instead of a usage error.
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
    // Relative text resolves against the working directory, while an absolute path is used as
    // given.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(preset);

    // List entries take precedence, so a file in the working directory named like a listed preset
    // loads the listed preset instead.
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

    // The numbers come from the index in the whole list plus one, so they run on across the
    // headings and match what listPosition accepts; for example, the first library entry follows
    // the last factory number.
    const auto lines = [&entries](const std::function<bool(const Service::PresetManager::Entry&)>& belongs)
    {
        juce::String text;
        for (size_t i = 0; i < entries.size(); ++i)
            if (belongs(entries[i]))
                text << juce::String(i + 1).paddedLeft(' ', 3) << "  " << entries[i].name
                     << (entries[i].kind == Kind::library ? " (" + entries[i].category + ")" : juce::String()) << "\n";
        return text;
    };
    const auto ofKind = [](Kind kind) { return [kind](const auto& entry) { return entry.kind == kind; }; };
    const auto inFolder = [](const juce::File& folder)
    { return [folder](const auto& entry) { return entry.kind == Kind::user && entry.folder == folder; }; };

    // The shared folder's heading always; the personal folder's when it holds presets.
    const auto& folders = manager.folders;
    const auto shared = lines(inFolder(folders.shared));
    // When the personal folder is the shared folder, it is skipped so that its presets aren't
    // listed twice. Its heading appears only when it has presets.
    const auto personal = folders.personal != folders.shared ? lines(inFolder(folders.personal)) : juce::String();
    auto text = "factory presets:\n" + lines(ofKind(Kind::factory)) + "library presets:\n" +
                lines(ofKind(Kind::library)) + "user presets in " + folders.shared.getFullPathName() + ":\n" +
                (shared.isEmpty() ? juce::String("     (none)\n") : shared);
    if (personal.isNotEmpty())
        text << "user presets in " << folders.personal.getFullPathName() << ":\n" << personal;
    return text;
}
