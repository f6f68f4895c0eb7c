#include "presets/PresetManager.h"

#include "parameters/NumberText.h"
#include "parameters/ParameterLayout.h"
#include "presets/PresetDocument.h"
#include "presets/PresetProperties.h"

#include <algorithm>

namespace
{
const juce::String parameterEntryTag{ "PARAM" };
const juce::String idAttribute{ "id" };
const juce::String valueAttribute{ "value" };
} // namespace

namespace Service
{
const juce::String PresetManager::presetFileExtension{ "preset" };

juce::File PresetManager::defaultPresetDirectory()
{
    return juce::File::getSpecialLocation(juce::File::commonDocumentsDirectory)
        .getChildFile("Ostrel")
        .getChildFile("Presets")
        .getChildFile("Nubo");
}

PresetManager::PresetManager(juce::AudioProcessorValueTreeState& treeState, const std::vector<Preset>& presets,
                             const juce::File& directory)
    : apvts(treeState), factoryPresets(presets), librarySounds(SoundLibrary::sounds()), presetDirectory(directory)
{
    if (!presetDirectory.exists())
        presetDirectory.createDirectory();

    for (size_t i = 0; i < allParameterIDs.size(); ++i)
        parameterIndex[allParameterIDs[i].getParamID()] = static_cast<int>(i);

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

    currentPreset.setValue(juce::String());
    const int factoryCount = static_cast<int>(factoryPresets.size());
    const int libraryPosition = position - factoryCount;
    if (position >= 0 && position < factoryCount)
        loadBuiltInPreset(name, factoryPresets[static_cast<size_t>(position)].values, position, PresetType::factory);
    else if (libraryPosition >= 0 && libraryPosition < static_cast<int>(librarySounds.size()))
        loadBuiltInPreset(name, librarySounds[static_cast<size_t>(libraryPosition)].values, position,
                          PresetType::library);
    else if (!loadUserPreset(name))
        return;

    currentPreset.setValue(name);
}

void PresetManager::loadBuiltInPreset(const juce::String& name, const Param::Values& values, int position, int type)
{
    auto document = apvts.state.createXml();
    if (document == nullptr)
        return;
    if (PresetDocument::hasTag(*document, apvts.state.getType().toString()))
        applyBuiltInValues(*document, name, values, position, type);

    auto tree = juce::ValueTree::fromXml(*document);
    referenceTree = tree.createCopy();
    apvts.replaceState(tree);
}

void PresetManager::applyBuiltInValues(juce::XmlElement& document, const juce::String& name,
                                       const Param::Values& values, int position, int type) const
{
    document.setAttribute(PresetProperty::presetName, name);
    document.setAttribute(PresetProperty::presetIndex, position);
    document.setAttribute(PresetProperty::presetType, type);
    document.setAttribute(PresetProperty::presetParamsDidChange, 0);

    for (auto* entry : document.getChildIterator())
    {
        if (!PresetDocument::hasTag(*entry, parameterEntryTag))
            continue;
        const auto index = parameterIndex.find(entry->getStringAttribute(idAttribute));
        if (index != parameterIndex.end())
            entry->setAttribute(valueAttribute,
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
    const int previous = current > 0 ? current - 1 : presets.size() - 1;
    loadPreset(presets[previous], previous);
    return previous;
}

int PresetManager::positionOfCurrentPreset(const juce::StringArray& presets) const
{
    return presets.indexOf(getCurrentPreset(), false);
}

juce::StringArray PresetManager::getAllPresets() const
{
    juce::StringArray presets;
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
        entries.push_back({ factoryPresets[position].name, Kind::factory, info.category, info.description });
    }
    for (const auto& sound : librarySounds)
        entries.push_back({ sound.name, Kind::library, sound.category, sound.description });
    for (const auto& name : getUserPresets())
        entries.push_back({ name, Kind::user, {}, {} });
    return entries;
}

// Sorted ignoring case, names that differ only in case in plain order, so the list does
// not depend on the order in which the folder lists its files.
juce::StringArray PresetManager::getUserPresets() const
{
    juce::StringArray names;
    for (const auto& file : presetDirectory.findChildFiles(juce::File::findFiles, false, "*." + presetFileExtension))
        names.add(file.getFileNameWithoutExtension());
    std::sort(names.begin(), names.end(),
              [](const juce::String& a, const juce::String& b)
              {
                  const int ignoringCase = a.compareIgnoreCase(b);
                  return ignoringCase != 0 ? ignoringCase < 0 : a.compare(b) < 0;
              });
    return names;
}

juce::String PresetManager::getCurrentPreset() const
{
    return currentPreset.getValue().toString();
}

// Names come from the list, the user or a file name; only a file directly inside the
// preset folder is ever read, written or deleted.
juce::File PresetManager::getPresetFile(const juce::String& name) const
{
    const auto file = presetDirectory.getChildFile(name + "." + presetFileExtension);
    return file.getParentDirectory() == presetDirectory ? file : juce::File();
}

bool PresetManager::isValidPresetName(const juce::String& name)
{
    constexpr size_t maxBytes = sizeof(Preset::name) - 1;
    if (name.isEmpty() || name.getNumBytesAsUTF8() > maxBytes)
        return false;
    if (name.contains("..") || name.startsWithChar('.') || name.trim() != name)
        return false;
    if (name.containsAnyOf("/\\:*?\"<>|"))
        return false;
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

    auto state = apvts.copyState();
    state.setProperty(PresetProperty::presetName, name, nullptr);
    state.setProperty(PresetProperty::presetType, PresetType::user, nullptr);
    state.setProperty(PresetProperty::presetIndex, -1, nullptr);
    state.setProperty(PresetProperty::presetParamsDidChange, 0, nullptr);
    const auto document = state.createXml();

    // The folder may have been removed since the manager made it.
    if (presetDirectory.createDirectory().failed())
        return false;
    const auto target = getPresetFile(name);
    juce::TemporaryFile temporary(target, presetDirectory.getChildFile("." + name + ".tmp").getNonexistentSibling());
    {
        juce::FileOutputStream out(temporary.getFile());
        if (!out.openedOk())
            return false;
        document->writeTo(out);
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

bool PresetManager::deletePreset(const juce::String& name)
{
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
    currentPreset.referTo(tree.getPropertyAsValue(PresetProperty::presetName, nullptr));
}
} // namespace Service
