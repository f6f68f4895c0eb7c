#pragma once

#include "state/EditHistory.h"
#include "state/ModelNotifier.h"
#include "state/TempoSettings.h"
#include "ui/RotaryKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The LFO's sync in the editor: the "Sync to Tempo" submenu of the Rate control's menu
// (Off, then the note values in three columns: plain, dotted, triplet) and, while synced,
// the note value in the Rate knob's value box over a dimmed dial. The knob stays attached
// to its parameter and keeps its value; with sync off it looks as it does without it. A
// choice made here is a step of the history; a restore or an undo shows at the notifier's
// next tick.
class LfoSyncMenu : private ModelNotifier::Subscriber
{
public:
    LfoSyncMenu(TempoSettings& settings, EditHistory& history, ModelNotifier& notifier, RotaryKnob& rateKnob);
    ~LfoSyncMenu() override;

    void addItems(juce::PopupMenu& menu);
    // Syncs the LFO to a note value, or turns sync off with none.
    void choose(std::optional<NoteValue> value);

private:
    void takePendingNews() override { show(); }
    void show();

    TempoSettings& tempo;
    EditHistory& history;
    ModelNotifier& modelNotifier;
    RotaryKnob& knob;
    const std::function<juce::String(double)> parameterText; // the value box's text while not synced
    std::optional<NoteValue> shown;
};
