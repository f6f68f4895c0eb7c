#pragma once

#include "presets/Preset.h"
#include "presets/PresetFolders.h"
#include "presets/SoundLibrary.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <vector>

namespace Service
{
// The one place that changes which preset is current. It lists the factory presets, the
// sound library and the user's preset files (PresetFolders), loads a preset by replacing
// the whole parameter tree, steps through the list, and keeps the current preset name
// bound to the tree's "presetName" property. All calls belong on the message thread.
//
// List positions: the factory presets first (0 .. factoryPresets.size() - 1), then the
// library sounds in SoundLibrary::sounds() order, then the user presets in
// getUserPresets() order. A position outside the factory and library ranges, -1
// included, names a user preset, which is then found by its name alone.
class PresetManager : public juce::ValueTree::Listener
{
public:
    enum class Kind
    {
        factory,
        library,
        user
    };

    // One entry of the list; a user preset has no category or description, but a folder.
    struct Entry
    {
        juce::String name;
        Kind kind;
        juce::String category;
        juce::String description;
        juce::File folder;
    };

    // Creates the shared preset folder when it is missing (a failure leaves only the
    // personal folder's presets to list) and binds the current preset name to the
    // parameter tree.
    PresetManager(juce::AudioProcessorValueTreeState& apvts, const std::vector<Preset>& factoryPresets,
                  const juce::File& sharedPresetFolder = PresetFolders::defaultShared(),
                  const juce::File& personalPresetFolder = PresetFolders::defaultPersonal());
    ~PresetManager() override;

    // Loads the preset at a list position (or, for a user preset, by name; pass -1 when
    // there is no position). A factory or library sound writes its values into the tree
    // and keeps a copy as referenceTree. An empty name changes nothing. Otherwise the
    // current name is cleared first; a user preset whose file is missing, is not XML or
    // is not a parameter tree then leaves the parameters as they were and the name empty.
    void loadPreset(const juce::String& name, int position);

    // Load the neighbour of the current preset, wrapping around at both ends; a current
    // name that is not listed steps to the first (next) or last (previous) entry.
    // Return the loaded position, or -1 when there is no preset at all.
    int loadNextPreset();
    int loadPreviousPreset();

    // The names of getPresetList(); duplicates stay.
    juce::StringArray getAllPresets() const;

    // The whole list in list order: factory presets, library sounds, user presets.
    std::vector<Entry> getPresetList() const;

    // The names of the user presets of both folders, in PresetFolders::list() order.
    juce::StringArray getUserPresets() const;

    // Whether a name is that of a factory preset or a library sound: such a name is
    // never saved over, and a sound of that name is never deleted.
    bool isBuiltInPresetName(const juce::String& name) const;

    juce::String getCurrentPreset() const;

    // The file that holds the user preset of that name (PresetFolders::fileOf; it need
    // not exist), or a default File when the name would lead out of the preset folders.
    juce::File getPresetFile(const juce::String& name) const;

    // Whether a name can be saved as a user preset: 1 to 39 bytes of UTF-8, no control
    // characters, none of / \ : * ? " < > |, no "..", no leading point, no leading or
    // trailing white space.
    static bool isValidPresetName(const juce::String& name);

    // Writes the current parameters as the user preset `name` (replacing the file of that
    // name) through a temporary file that is renamed into place, so a failed write never
    // leaves a broken preset: into the shared folder, made again when it was removed
    // meanwhile, or where that fails into the personal one (PresetFolders). Refuses
    // invalid names and built-in sounds' names. The current preset and the tree are not
    // changed: call loadPreset(name, -1) to make the saved preset current, and rebuild any
    // list. Returns whether the file was written.
    bool savePreset(const juce::String& name);

    // Deletes the user preset file of that name (getPresetFile). The parameters and the current preset
    // stay as they are. Returns whether a file was deleted.
    bool deletePreset(const juce::String& name);

    // The preset as it is now, as a load replaces it: a copy of the tree (values, name,
    // modified marker) and the reference the marker compares with.
    struct Snapshot
    {
        juce::ValueTree tree, reference;
    };
    Snapshot takeSnapshot() const;

    // Makes a snapshot's preset current again the way a load does (replacing the tree, so
    // that sounding notes stop): its values, name, modified marker and reference.
    void restoreSnapshot(const Snapshot& snapshot);

    // Rebinds the current preset name when the parameter tree is replaced.
    void valueTreeRedirected(juce::ValueTree& tree) override;

    // A copy of the tree of the last factory or library load (invalid before the first
    // one): the values a parameter is compared with to mark the preset as modified.
    juce::ValueTree referenceTree;

private:
    juce::AudioProcessorValueTreeState& apvts;
    juce::Value currentPreset;

public:
    // The factory presets, in list order; copied at construction and never changed.
    const std::vector<Preset> factoryPresets;

    // The library sounds, in list order (SoundLibrary::sounds()).
    const std::vector<LibrarySound>& librarySounds;

    // The folders of the user presets.
    const PresetFolders folders;

private:
    void loadBuiltInPreset(const juce::String& name, const Param::Values& values, int position, int type);
    bool loadUserPreset(const juce::String& name);
    void applyBuiltInValues(juce::XmlElement& document, const juce::String& name, const Param::Values& values,
                            int position, int type) const;
    int positionOfCurrentPreset(const juce::StringArray& presets) const;
    void bindCurrentPreset(juce::ValueTree& tree);

    std::map<juce::String, int> parameterIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetManager)
};
} // namespace Service
