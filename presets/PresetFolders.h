#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Where user presets live: the machine's shared folder, and the user's personal one for
// where the shared folder can't be written. Saves go to the shared folder wherever it can
// be written (or made again); otherwise to the personal folder. Both are listed, the
// shared folder first, and a personal preset hides a shared one of the same name. Only
// files directly inside either folder are ever read, written or deleted.
class PresetFolders
{
public:
    // Ostrel/Presets/Nubo in the common documents folder (/opt/Ostrel/Presets/Nubo on
    // Linux), shared by every user of the machine.
    static juce::File defaultShared();

    // Ostrel/Presets/Nubo in the user's data folder: $XDG_DATA_HOME, or ~/.local/share
    // when that is unset, empty or not an absolute path.
    static juce::File defaultPersonal();

    PresetFolders(juce::File sharedFolder, juce::File personalFolder);

    struct UserPreset
    {
        juce::String name;
        juce::File folder; // the folder its file is in
    };

    // The presets of both folders (the file names without extension): the shared ones,
    // then the personal ones, each sorted by name ignoring case (names that differ only
    // in case in plain order). A shared preset of a personal one's name is left out.
    std::vector<UserPreset> list() const;

    // The file of the preset as list() shows it: the personal folder's when that holds
    // the name, else the shared folder's (which need not exist). A default File when the
    // name would lead out of the folders.
    juce::File fileOf(const juce::String& name) const;

    // The files a save of that name tries in turn: the personal file when it exists (it is
    // the one listed under that name), else the shared folder's, then the personal one.
    std::vector<juce::File> saveTargets(const juce::String& name) const;

    const juce::File shared, personal;

    // The extension of user preset files, without the point.
    static inline const juce::String fileExtension{ "preset" };

private:
    static juce::File fileIn(const juce::File& folder, const juce::String& name);
};
