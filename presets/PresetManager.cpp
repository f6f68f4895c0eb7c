/*
 * Switches the current preset by replacing the whole parameter tree of the
 * AudioProcessorValueTreeState. Built-in presets (factory and library) are written as two-decimal
 * texts into an XML copy of the current state, and a copy of the result becomes referenceTree.
 * User presets are read from disk through PresetDocument and replace the tree as they come. The
 * current name is a Value bound to the tree's presetName property and rebound in
 * valueTreeRedirected whenever replaceState swaps the tree, so setting currentPreset writes the
 * name into the live tree. Snapshots copy the tree and reference so that a preset can be made
 * current again.
 */
#include "presets/PresetManager.h"

#include "parameters/NumberText.h"
#include "parameters/ParameterLayout.h"
#include "presets/DocumentFiles.h"
#include "presets/PresetDocument.h"
#include "presets/PresetProperties.h"

#include <algorithm>

namespace Service
{
PresetManager::PresetManager(juce::AudioProcessorValueTreeState& treeState, const std::vector<Preset>& presets,
                             const juce::File& sharedPresetFolder, const juce::File& personalPresetFolder)
    : apvts(treeState), factoryPresets(presets), librarySounds(SoundLibrary::sounds()),
      folders(sharedPresetFolder, personalPresetFolder)
{
    if (!folders.shared.exists())
        folders.shared.createDirectory();

    // Maps each parameter ID to its position, which applyBuiltInValues uses as the index into a
    // Param::Values array.
    for (size_t i = 0; i < allParameterIDs.size(); ++i)
        parameterIndex[allParameterIDs[i].getParamID()] = static_cast<int>(i);

    // Listening before the first bind means every later replaceState rebinds currentPreset to the
    // new tree.
    apvts.state.addListener(this);
    bindCurrentPreset(apvts.state);
}

PresetManager::~PresetManager()
{
    apvts.state.removeListener(this);
}

void PresetManager::loadPreset(const juce::String& name, int position)
{
    if (name.isEmpty())
        return;

    // This clears the name on the tree about to be replaced; when a user load fails, no tree
    // replaces it, so the name stays empty.
    currentPreset.setValue(juce::String());
    const int factoryCount = static_cast<int>(factoryPresets.size());
    // With 10 factory presets and 5 library sounds, position 12 gives libraryPosition 2, the third
    // sound; positions 15 and -1 fall through to the user branch, which goes by name alone.
    const int libraryPosition = position - factoryCount;
    if (position >= 0 && position < factoryCount)
        loadBuiltInPreset(name, factoryPresets[static_cast<size_t>(position)].values, position, PresetType::factory);
    else if (libraryPosition >= 0 && libraryPosition < static_cast<int>(librarySounds.size()))
        loadBuiltInPreset(name, librarySounds[static_cast<size_t>(libraryPosition)].values, position,
                          PresetType::library);
    else if (!loadUserPreset(name))
        return;

    // Runs after replaceState has rebound the Value, so this writes into the new tree; for a user
    // preset it overwrites whatever presetName the file held with the name it was loaded by.
    currentPreset.setValue(name);
}

void PresetManager::loadBuiltInPreset(const juce::String& name, const Param::Values& values, int position, int type)
{
    // Starting from the current state's XML keeps its other properties and children; only the
    // preset properties and the matching entries' values are overwritten.
    auto document = apvts.state.createXml();
    if (document == nullptr)
        return;
    if (PresetDocument::hasTag(*document, apvts.state.getType().toString()))
        applyBuiltInValues(*document, name, values, position, type);

    auto tree = juce::ValueTree::fromXml(*document);
    // The copy is taken because replaceState keeps the tree itself; without it, later edits to the
    // live tree would also change the reference.
    referenceTree = tree.createCopy();
    apvts.replaceState(tree);
}

void PresetManager::applyBuiltInValues(juce::XmlElement& document, const juce::String& name,
                                       const Param::Values& values, int position, int type) const
{
    document.setAttribute(PresetProperty::presetName, name);
    document.setAttribute(PresetProperty::presetIndex, position);
    document.setAttribute(PresetProperty::presetType, type);
    // Zero marks the freshly loaded preset as unmodified.
    document.setAttribute(PresetProperty::presetParamsDidChange, 0);

    for (auto* entry : document.getChildIterator())
    {
        if (!PresetDocument::hasTag(*entry, PresetEntry::tag.toString()))
            continue;
        // Entries whose id names no known parameter keep their value.
        const auto index = parameterIndex.find(entry->getStringAttribute(PresetEntry::id));
        if (index != parameterIndex.end())
            entry->setAttribute(PresetEntry::value,
                                PresetDocument::factoryValueText(values[static_cast<size_t>(index->second)]));
    }
}

// A file that is missing, too large, not XML or not a parameter tree leaves the tree as it
// is: any other document made the parameter tree could not be saved and restored again.
bool PresetManager::loadUserPreset(const juce::String& name)
{
    juce::MemoryBlock bytes;
    if (!PresetDocument::loadFile(getPresetFile(name), bytes))
        return false;

    // readPresetFile checks the text and completes the tree so that every parameter gets a value;
    // referenceTree keeps the last built-in load's copy.
    auto tree = PresetDocument::readPresetFile(bytes.getData(), bytes.getSize(), apvts.state.getType());
    if (!tree.isValid())
        return false;

    apvts.replaceState(tree);
    return true;
}

int PresetManager::loadNextPreset()
{
    const auto presets = getAllPresets();
    if (presets.isEmpty())
        return -1;

    const int current = positionOfCurrentPreset(presets);
    // An unlisted current name gives -1 here, so next is 0; with 3 presets and current 2, next
    // wraps to 0.
    const int next = current < presets.size() - 1 ? current + 1 : 0;
    loadPreset(presets[next], next);
    return next;
}

int PresetManager::loadPreviousPreset()
{
    const auto presets = getAllPresets();
    if (presets.isEmpty())
        return -1;

    const int current = positionOfCurrentPreset(presets);
    // Both -1 (unlisted) and 0 step to the last position, presets.size() - 1.
    const int previous = current > 0 ? current - 1 : presets.size() - 1;
    loadPreset(presets[previous], previous);
    return previous;
}

int PresetManager::positionOfCurrentPreset(const juce::StringArray& presets) const
{
    // Case-sensitive, and it finds the first match, so with duplicate names stepping always starts
    // from the first one's position.
    return presets.indexOf(getCurrentPreset(), false);
}

juce::StringArray PresetManager::getAllPresets() const
{
    juce::StringArray presets;
    // Built from getPresetList, so each name's index is the position loadPreset expects.
    for (const auto& entry : getPresetList())
        presets.add(entry.name);
    return presets;
}

std::vector<PresetManager::Entry> PresetManager::getPresetList() const
{
    std::vector<Entry> entries;
    for (size_t position = 0; position < factoryPresets.size(); ++position)
    {
        const auto info = SoundLibrary::factoryInfo(static_cast<int>(position));
        entries.push_back({ factoryPresets[position].name, Kind::factory, info.category, info.description, {} });
    }
    for (const auto& sound : librarySounds)
        entries.push_back({ sound.name, Kind::library, sound.category, sound.description, {} });
    for (const auto& preset : folders.list())
        entries.push_back({ preset.name, Kind::user, {}, {}, preset.folder });
    return entries;
}

juce::StringArray PresetManager::getUserPresets() const
{
    juce::StringArray names;
    for (const auto& preset : folders.list())
        names.add(preset.name);
    return names;
}

juce::String PresetManager::getCurrentPreset() const
{
    return currentPreset.getValue().toString();
}

juce::File PresetManager::getPresetFile(const juce::String& name) const
{
    return folders.fileOf(name);
}

bool PresetManager::isValidPresetName(const juce::String& name)
{
    // 39 bytes, leaving room in Preset::name for the terminating zero.
    constexpr size_t maxBytes = sizeof(Preset::name) - 1;
    if (name.isEmpty() || name.getNumBytesAsUTF8() > maxBytes)
        return false;
    // Any ".." is refused, even inside a name like "a..b".
    if (name.contains("..") || name.startsWithChar('.') || name.trim() != name)
        return false;
    if (name.containsAnyOf("/\\:*?\"<>|"))
        return false;
    // Iterating a juce::String gives code points, so each character is checked rather than each
    // byte.
    for (const auto character : name)
        if (character < 0x20 || character == 0x7f)
            return false;
    return true;
}

bool PresetManager::isBuiltInPresetName(const juce::String& name) const
{
    return std::any_of(factoryPresets.begin(), factoryPresets.end(),
                       [&name](const Preset& preset) { return name == preset.name; }) ||
           std::any_of(librarySounds.begin(), librarySounds.end(),
                       [&name](const LibrarySound& sound) { return name == sound.name; });
}

bool PresetManager::savePreset(const juce::String& name)
{
    if (!isValidPresetName(name) || isBuiltInPresetName(name))
        return false;

    // copyState gives a separate copy, so the preset properties set below never reach the live
    // tree.
    auto state = apvts.copyState();
    state.setProperty(PresetProperty::presetName, name, nullptr);
    state.setProperty(PresetProperty::presetType, PresetType::user, nullptr);
    state.setProperty(PresetProperty::presetIndex, -1, nullptr);
    state.setProperty(PresetProperty::presetParamsDidChange, 0, nullptr);
    const auto document = state.createXml();

    const auto targets = folders.saveTargets(name);
    // any_of stops at the first successful write, so later targets are not written once one
    // succeeds.
    return std::any_of(targets.begin(), targets.end(),
                       [&document](const juce::File& target) { return writeDocumentWhole(*document, target); });
}

bool PresetManager::deletePreset(const juce::String& name)
{
    // getPresetFile prefers the personal file, so when both folders hold the name, the personal
    // file is deleted and the shared preset is listed again.
    const auto file = getPresetFile(name);
    return file.existsAsFile() && file.deleteFile();
}

PresetManager::Snapshot PresetManager::takeSnapshot() const
{
    return { apvts.copyState(), referenceTree.createCopy() };
}

// A preset bar hears of a new tree before this manager does, so it shows the name of the
// tree being replaced: that one gets the new name first. The bar clears its marker
// whenever the tree is replaced: a marker set afterwards is seen as the change it is.
void PresetManager::restoreSnapshot(const Snapshot& snapshot)
{
    auto tree = snapshot.tree.createCopy();
    const auto modified = tree[PresetProperty::presetParamsDidChange];
    // The marker is zeroed before the replacement and written back afterwards only when it was 1:
    // the text "1" parses to 1 and is restored, while any other value leaves the preset
    // unmodified.
    tree.setProperty(PresetProperty::presetParamsDidChange, 0, nullptr);
    referenceTree = snapshot.reference.createCopy();
    currentPreset.setValue(tree[PresetProperty::presetName]);
    apvts.replaceState(tree);
    if (parseInteger(modified.toString()) == 1)
        apvts.state.setProperty(PresetProperty::presetParamsDidChange, modified, nullptr);
}

void PresetManager::valueTreeRedirected(juce::ValueTree& tree)
{
    bindCurrentPreset(tree);
}

void PresetManager::bindCurrentPreset(juce::ValueTree& tree)
{
    // getPropertyAsValue gives a Value tied to this tree's property; referTo moves currentPreset
    // onto it, so the previous tree's name is neither read nor written any more.
    currentPreset.referTo(tree.getPropertyAsValue(PresetProperty::presetName, nullptr));
}
} // namespace Service
