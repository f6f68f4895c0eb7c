/*
 * Ties the arpeggiator dialog and the ARP caption to the shared tempo settings. The menu item
 * opens a fresh panel in a dialog, and both the panel's edits and the notifier's ticks go through
 * follow, which compares the settings with the last shown copy and only then refreshes the panel
 * and the caption.
 */
#include "ui/ArpeggiatorMenu.h"

#include "ui/Captions.h"

ArpeggiatorMenu::ArpeggiatorMenu(TempoSettings& settings, EditHistory& editHistory, ModelNotifier& notifier,
                                 juce::Component& canvas, bool withTempo)
    : tempo(settings), history(editHistory), modelNotifier(notifier), dialogOrigin(canvas), tempoShown(withTempo),
      shown(settings.get())
{
    styleTopLineCaption(caption, juce::Justification::centredRight);
    caption.setText("ARP", juce::dontSendNotification);
    caption.setVisible(shown.arpeggiator.on);
    modelNotifier.subscribe(*this);
}

ArpeggiatorMenu::~ArpeggiatorMenu()
{
    modelNotifier.unsubscribe(*this);
    // The dialog is held only through a SafePointer, so it is deleted here by hand; once closed,
    // the pointer is null.
    delete dialog.getComponent();
}

void ArpeggiatorMenu::addItems(juce::PopupMenu& menu)
{
    menu.addItem(juce::String::fromUTF8("Arpeggiator\u2026"), true, tempo.get().arpeggiator.on,
                 [this] { openDialog(); });
}

void ArpeggiatorMenu::openDialog()
{
    // Any earlier dialog goes before its panel is replaced, because the dialog shows the panel
    // without owning it.
    delete dialog.getComponent();
    panel = std::make_unique<ArpeggiatorPanel>(tempo, history, tempoShown);
    panel->onChange = [this] { follow(); };
    auto box =
        std::make_unique<EditorDialog>("Arpeggiator", "Plays the held keys one at a time, in time with the song.");
    box->addContent(*panel, panel->getPanelWidth(), panel->getPanelHeight());
    box->addButton("Close", 0);
    dialog = EditorDialog::show(dialogOrigin, std::move(box), [](int) {});
}

void ArpeggiatorMenu::follow()
{
    const auto now = tempo.get();
    if (now == shown)
        return;
    shown = now;
    if (getPanel() != nullptr)
        panel->refresh();
    showCaption();
}

void ArpeggiatorMenu::showCaption()
{
    const bool on = shown.arpeggiator.on;
    if (caption.isVisible() == on)
        return;
    caption.setVisible(on);
    if (onCaptionShown)
        onCaptionShown();
}
