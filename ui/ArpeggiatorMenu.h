#pragma once

#include "state/EditHistory.h"
#include "state/ModelNotifier.h"
#include "state/TempoSettings.h"
#include "ui/ArpeggiatorPanel.h"
#include "ui/EditorDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The editor's side of the arpeggiator: "Arpeggiator…" in the background menu (ticked
// while it is on), which opens its settings in a dialog over the editor at its zoom, and
// the caption "ARP" on the top line while it is on. With the arpeggiator off the caption
// is hidden, so the editor looks as it does without it. A restore or an undo shows at the
// notifier's next tick.
class ArpeggiatorMenu : private ModelNotifier::Subscriber
{
public:
    // The dialog opens over the editor that holds `canvas`; `withTempo` adds the
    // Standalone's own tempo to it.
    ArpeggiatorMenu(TempoSettings& settings, EditHistory& history, ModelNotifier& notifier, juce::Component& canvas,
                    bool withTempo);
    ~ArpeggiatorMenu() override;

    void addItems(juce::PopupMenu& menu);
    void openDialog();

    EditorDialog* getOpenDialog() const { return dialog.getComponent(); }
    // The settings of the open dialog, or null.
    ArpeggiatorPanel* getPanel() const { return dialog != nullptr ? panel.get() : nullptr; }

    juce::Label caption;
    // Called when the caption appears or disappears, for the editor to lay out the top line.
    std::function<void()> onCaptionShown;

private:
    void takePendingNews() override { follow(); }
    void follow();
    void showCaption();

    TempoSettings& tempo;
    EditHistory& history;
    ModelNotifier& modelNotifier;
    juce::Component& dialogOrigin;
    const bool tempoShown;
    TempoChoices shown;
    std::unique_ptr<ArpeggiatorPanel> panel; // the dialog's content; the dialog does not own it
    juce::Component::SafePointer<EditorDialog> dialog;
};
