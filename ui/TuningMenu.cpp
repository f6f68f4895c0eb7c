/*
 * Connects the microtuning to the editor. It adds a menu section, opens file dialogs whose loads
 * are recorded as history steps, and keeps a caption in step with the tuning through change
 * notifications. At most one dialog is open at a time: opening another dialog, or destroying the
 * menu, deletes the current one.
 */
#include "ui/TuningMenu.h"

#include "state/EditSteps.h"
#include "ui/Captions.h"

namespace
{
// Names whichever files are loaded: a scale alone gives "Scale: a.scl", a map alone gives
// "Keyboard map: b.kbm", and both give "Scale: a.scl, map: b.kbm".
juce::String captionText(const juce::String& scaleFile, const juce::String& mapFile)
{
    if (mapFile.isEmpty())
        return "Scale: " + scaleFile;
    if (scaleFile.isEmpty())
        return "Keyboard map: " + mapFile;
    return "Scale: " + scaleFile + ", map: " + mapFile;
}
} // namespace

TuningMenu::TuningMenu(Microtuning& tuning, EditHistory& editHistory, EditorMenu& menu, juce::Component& canvas)
    : microtuning(tuning), history(editHistory), dialogOrigin(canvas)
{
    styleTopLineCaption(caption, juce::Justification::centredLeft);

    menu.addSection([this](juce::PopupMenu& items) { addItems(items); });
    microtuning.addChangeListener(this);
    showCaption();
}

TuningMenu::~TuningMenu()
{
    // The dialog's callbacks capture this, so the dialog is deleted here before the menu goes.
    delete openDialog.getComponent();
    microtuning.removeChangeListener(this);
}

void TuningMenu::addItems(juce::PopupMenu& menu)
{
    menu.addItem(juce::String::fromUTF8("Load Scale\u2026"), [this] { chooseScale(); });
    menu.addItem(juce::String::fromUTF8("Load Keyboard Map\u2026"), [this] { chooseKeyboardMap(); });
    menu.addItem("Standard Tuning", true, microtuning.isStandard(), [this] { useStandardTuning(); });

    const auto scaleFile = microtuning.getScaleFileName();
    if (scaleFile.isNotEmpty())
    {
        const auto description = microtuning.getScaleDescription();
        // A greyed, unticked item with no action, naming the loaded scale file and adding its
        // description when it has one.
        menu.addItem(description.isEmpty() ? scaleFile : scaleFile + ": " + description, false, false, nullptr);
    }
}

void TuningMenu::useStandardTuning()
{
    TuningStep::record(history, microtuning, "Standard Tuning", [this] { microtuning.useStandardTuning(); });
}

void TuningMenu::chooseScale()
{
    choose(
        "Load Scale", "*.scl", [this](const juce::File& file) { return microtuning.loadScale(file); },
        "Scale Not Loaded");
}

void TuningMenu::chooseKeyboardMap()
{
    choose(
        "Load Keyboard Map", "*.kbm", [this](const juce::File& file) { return microtuning.loadKeyboardMap(file); },
        "Keyboard Map Not Loaded");
}

void TuningMenu::choose(const juce::String& title, const juce::String& patterns,
                        std::function<juce::Result(const juce::File&)> load, const juce::String& refusedTitle)
{
    auto dialog =
        std::make_unique<FileChooserDialog>(title, "Choose a Scala file (" + patterns + "):", patterns, folder);
    // The callback checks this pointer, which becomes null if the dialog is deleted first, for
    // instance when another dialog replaces it.
    juce::Component::SafePointer<FileChooserDialog> chooser(dialog.get());
    showDialog(
        std::move(dialog),
        [this, chooser, title, load, refusedTitle](int result)
        {
            if (result != 1 || chooser == nullptr)
                return;
            const auto file = chooser->getChosenFile();
            if (file == juce::File())
                return;
            // The next chooser opens in the folder of the last chosen file.
            folder = file.getParentDirectory();
            auto loaded = juce::Result::ok();
            // The load runs inside the recorded step, which gets a name such as "Load Scale
            // a.scl". Its Result is passed out through the by-reference capture of loaded.
            TuningStep::record(history, microtuning, title + " " + file.getFileName(), [&] { loaded = load(file); });
            if (loaded.failed())
                showDialog(EditorDialog::message(refusedTitle, file.getFileName() + ": " + loaded.getErrorMessage()),
                           [](int) {});
        });
}

void TuningMenu::showDialog(std::unique_ptr<EditorDialog> dialog, std::function<void(int)> onResult)
{
    // The SafePointer yields null once the dialog has gone, so this delete then does nothing.
    delete openDialog.getComponent();
    openDialog = EditorDialog::show(dialogOrigin, std::move(dialog), std::move(onResult));
}

void TuningMenu::changeListenerCallback(juce::ChangeBroadcaster*)
{
    showCaption();
}

void TuningMenu::showCaption()
{
    const auto scaleFile = microtuning.getScaleFileName();
    const auto mapFile = microtuning.getKeyboardMapFileName();
    caption.setText(captionText(scaleFile, mapFile), juce::dontSendNotification);
    // Hidden when neither file is loaded; the text is still set, so it is already current when the
    // caption is shown again.
    caption.setVisible(scaleFile.isNotEmpty() || mapFile.isNotEmpty());
}
