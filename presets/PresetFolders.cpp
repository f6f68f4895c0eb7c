/*
 * Finds user preset files in two folders, a shared one and a personal one, each holding files
 * named after the preset with the "preset" extension directly inside. list() gathers the names of
 * both folders and drops the shared names that a personal file also uses. fileOf() and
 * saveTargets() prefer an existing personal file and otherwise fall back to the shared folder.
 * Every path is built by fileIn(), which joins the folder and name as plain text and refuses any
 * name whose file would not sit directly in the folder.
 */
#include "presets/PresetFolders.h"

#include "presets/DocumentFiles.h"

#include <algorithm>
#include <set>

namespace
{
juce::File nuboPresetsIn(const juce::File& folder)
{
    return folder.getChildFile("Ostrel").getChildFile("Presets").getChildFile("Nubo");
}

juce::StringArray presetNamesIn(const juce::File& folder)
{
    juce::StringArray names;
    // Not recursive: only files directly in the folder count, so presets in subfolders are never
    // listed.
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*." + PresetFolders::fileExtension))
        names.add(file.getFileNameWithoutExtension());
    return names;
}

// Ignoring case, names that differ only in case in plain order, so that the list does not
// depend on the order in which a folder lists its files.
juce::StringArray sortedByName(juce::StringArray names)
{
    std::sort(names.begin(), names.end(),
              [](const juce::String& a, const juce::String& b)
              {
                  const int ignoringCase = a.compareIgnoreCase(b);
                  // Ties under the case-blind comparison fall back to the plain one, so "pad" and
                  // "Pad" always come out as "Pad", "pad", since upper case compares lower.
                  return ignoringCase != 0 ? ignoringCase < 0 : a.compare(b) < 0;
              });
    return names;
}
} // namespace

juce::File PresetFolders::defaultShared()
{
    return nuboPresetsIn(juce::File::getSpecialLocation(juce::File::commonDocumentsDirectory));
}

juce::File PresetFolders::defaultPersonal()
{
    return nuboPresetsIn(xdgBaseFolder("XDG_DATA_HOME", ".local/share"));
}

PresetFolders::PresetFolders(juce::File sharedFolder, juce::File personalFolder)
    : shared(std::move(sharedFolder)), personal(std::move(personalFolder))
{
}

std::vector<PresetFolders::UserPreset> PresetFolders::list() const
{
    const auto personalNames = sortedByName(presetNamesIn(personal));
    // The set compares case-sensitively: a personal "Pad" hides a shared "Pad" but not a shared
    // "pad".
    const std::set<juce::String> hidden(personalNames.begin(), personalNames.end());

    std::vector<UserPreset> presets;
    for (const auto& name : sortedByName(presetNamesIn(shared)))
        if (hidden.count(name) == 0)
            presets.push_back({ name, shared });
    for (const auto& name : personalNames)
        presets.push_back({ name, personal });
    return presets;
}

juce::File PresetFolders::fileOf(const juce::String& name) const
{
    const auto mine = fileIn(personal, name);
    return mine.existsAsFile() ? mine : fileIn(shared, name);
}

std::vector<juce::File> PresetFolders::saveTargets(const juce::String& name) const
{
    const auto mine = fileIn(personal, name);
    if (mine.existsAsFile())
        return { mine };
    // The shared file comes first; the personal one is tried only when writing the shared one
    // fails.
    return { fileIn(shared, name), mine };
}

// The name is taken literally: getChildFile would read a leading "~" as the home folder.
juce::File PresetFolders::fileIn(const juce::File& folder, const juce::String& name)
{
    const juce::File file(folder.getFullPathName() + juce::File::getSeparatorString() + name + "." + fileExtension);
    // A name with a separator, e.g. "a/b", yields a file whose parent is the subfolder "a", not
    // the folder, so a default File comes back.
    return file.getParentDirectory() == folder ? file : juce::File();
}
