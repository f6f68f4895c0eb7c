#pragma once

#include "state/EditHistory.h"
#include "presets/PresetManager.h"
#include "presets/SoundList.h"
#include "ui/EditorDialog.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

// The preset display: a combo box whose click can open something else than its list.
class PresetBox : public juce::ComboBox
{
public:
    // Called instead of opening the list, when set.
    std::function<void()> onOpen;

    void showPopup() override;
};

// The preset bar: the version line, the preset box with its "Factory", "Library" (by
// category) and "User" sub-menus, stepping with "<" and ">", and saving and deleting user presets through
// dialogs inside the editor. The preset is marked with "*" (and the tree's
// "presetParamsDidChange") once a parameter leaves the loaded factory preset's value.
// Every preset it loads is a step of the history.
class PresetPanel : public juce::Component,
                    private juce::Button::Listener,
                    private juce::ComboBox::Listener,
                    private juce::ValueTree::Listener
{
public:
    PresetPanel(Service::PresetManager& manager, juce::AudioProcessorValueTreeState& state, EditHistory& history);
    ~PresetPanel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // What saving the current settings under a name came to.
    enum class SaveResult
    {
        saved,
        invalidName,
        factoryName,
        alreadyExists,
        writeFailed
    };

    // Saves the current settings as the user preset `name`, replacing an existing one
    // only when replaceExisting is set. A saved preset becomes the current, unmodified
    // preset and the list is rebuilt. The Save button's dialogs end here.
    SaveResult savePreset(const juce::String& name, bool replaceExisting);

    enum class DeleteResult
    {
        deleted,
        notAUserPreset,
        deleteFailed
    };

    // Deletes the file of the current user preset and rebuilds the list. The sound
    // stays and is shown as a modified preset of that name, so it can be saved again.
    DeleteResult deleteCurrentPreset();

    // The open dialog, if any (null otherwise).
    EditorDialog* getOpenDialog() const { return openDialog.getComponent(); }

    // Loads the preset at a list position, as choosing it from the box does.
    void loadPreset(const juce::String& name, int position);

    // When set and it returns a list, "<" and ">" step through that list instead of the
    // preset manager's full list.
    std::function<std::optional<std::vector<Sound>>()> stepList;

    static constexpr float changeTolerance = 1e-5f;
    static constexpr int versionLineHeight = 20; // the top strip, with the version text on its right
    static inline const juce::String modifiedMarker{ "*" };

    juce::String versionText;
    PresetBox presetList;
    juce::TextButton saveButton;
    juce::TextButton deleteButton;
    juce::TextButton previousPresetButton;
    juce::TextButton nextPresetButton;

private:
    Service::PresetManager& presetManager;
    juce::AudioProcessorValueTreeState& apvts;
    EditHistory& history;
    bool presetModified = false;
    juce::Component::SafePointer<EditorDialog> openDialog;

    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void valueTreeRedirected(juce::ValueTree& tree) override;
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;

    void configureButton(juce::Button& button, const juce::String& text);
    void rebuildPresetList();
    void selectPosition(int position);
    void step(int direction);
    void load(const std::function<void()>& loadPreset);
    void showCurrentPreset();
    bool isModification(const juce::ValueTree& tree, const juce::Identifier& property) const;
    void markModified(juce::ValueTree tree);
    void setRootProperty(const juce::Identifier& property, const juce::var& value);
    bool isCurrentPresetAUserPreset() const;
    void onMessageThread(std::function<void()> action);

    void askForNameAndSave();
    void saveWithName(const juce::String& name, bool replaceExisting);
    void confirmAndDelete();
    void showDialog(std::unique_ptr<EditorDialog> dialog, std::function<void(int)> onResult);
    void tell(const juce::String& title, const juce::String& message);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetPanel)
};
