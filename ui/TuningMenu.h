#pragma once

#include "state/EditHistory.h"
#include "state/Microtuning.h"
#include "ui/EditorMenu.h"
#include "ui/FileChooserDialog.h"

// The editor's side of microtuning: its section of the editor menu ("Load Scale…",
// "Load Keyboard Map…", "Standard Tuning", then the loaded scale), the dialogs that
// load the files, and a caption on the version line naming the loaded files. In
// standard tuning the caption is hidden, so the editor looks as it does without it.
// Every change of the tuning made here is a step of the history.
class TuningMenu : private juce::ChangeListener
{
public:
    // Dialogs open over the editor that holds `canvas`, at its zoom. The editor places
    // the caption.
    TuningMenu(Microtuning& tuning, EditHistory& history, EditorMenu& menu, juce::Component& canvas);
    ~TuningMenu() override;

    void addItems(juce::PopupMenu& menu);

    void chooseScale();
    void chooseKeyboardMap();

    // The open dialog, if any (null otherwise).
    EditorDialog* getOpenDialog() const { return openDialog.getComponent(); }

    juce::Label caption;

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void showCaption();
    void choose(const juce::String& title, const juce::String& patterns,
                std::function<juce::Result(const juce::File&)> load, const juce::String& refusedTitle);
    void showDialog(std::unique_ptr<EditorDialog> dialog, std::function<void(int)> onResult);

    void useStandardTuning();

    Microtuning& microtuning;
    EditHistory& history;
    juce::Component& dialogOrigin;
    juce::File folder = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    juce::Component::SafePointer<EditorDialog> openDialog;
};
