/*
 * The LFO sync submenu writes lfoSync into TempoSettings and records each choice as a history
 * step. show() then puts the note value into the Rate knob's value box, or restores the saved
 * parameter text. The constructor runs show() once for the state it finds, and every notifier tick
 * runs it again, so an undo or restore also updates the knob.
 */
#include "ui/LfoSyncMenu.h"

#include "state/EditSteps.h"

namespace
{
// The column order of the submenu: plain, dotted, triplet.
constexpr std::array<NoteValue::Kind, NoteValue::kindCount> kinds{ NoteValue::Kind::plain, NoteValue::Kind::dotted,
                                                                   NoteValue::Kind::triplet };

// The first row of each column: "Off" above the plain values, a title above the others.
const char* columnTop(NoteValue::Kind kind)
{
    switch (kind)
    {
        case NoteValue::Kind::dotted: return "Dotted";
        case NoteValue::Kind::triplet: return "Triplet";
        case NoteValue::Kind::plain: break;
    }
    return "Off";
}
} // namespace

LfoSyncMenu::LfoSyncMenu(TempoSettings& settings, EditHistory& editHistory, ModelNotifier& notifier,
                         RotaryKnob& rateKnob)
    : tempo(settings), history(editHistory), modelNotifier(notifier), knob(rateKnob),
      parameterText(rateKnob.slider.textFromValueFunction)
{
    // shown starts empty, so with sync off this returns at once and leaves the knob's own text;
    // with sync on it installs the note text.
    show();
    modelNotifier.subscribe(*this);
}

LfoSyncMenu::~LfoSyncMenu()
{
    modelNotifier.unsubscribe(*this);
}

void LfoSyncMenu::addItems(juce::PopupMenu& menu)
{
    const auto sync = tempo.get().lfoSync;
    juce::PopupMenu values;
    for (const auto kind : kinds)
    {
        // Only the plain column starts with a selectable Off, ticked while unsynced; the others
        // start with a disabled title.
        if (kind == NoteValue::Kind::plain)
            values.addItem(columnTop(kind), true, !sync, [this] { choose(std::nullopt); });
        else
            values.addItem(columnTop(kind), false, false, nullptr);
        for (int base = 0; base < NoteValue::baseCount; ++base)
        {
            const NoteValue value(static_cast<NoteValue::Base>(base), kind);
            values.addItem(juce::String(value.text()), true, sync == value, [this, value] { choose(value); });
        }
        if (kind != kinds.back())
            values.addColumnBreak();
    }
    // The submenu itself is ticked while any note value is chosen.
    menu.addSubMenu("Sync to Tempo", values, true, nullptr, sync.has_value());
}

void LfoSyncMenu::choose(std::optional<NoteValue> value)
{
    // The state from before the change is kept so the history step can restore it.
    const auto before = tempo.get();
    auto choices = before;
    choices.lfoSync = value;
    tempo.set(choices);
    TempoStep::record(history, tempo, value ? "Sync LFO to " + juce::String(value->text()) : "LFO Sync Off", before);
    show();
}

// While synced the value box shows the note value whatever the knob's position.
void LfoSyncMenu::show()
{
    const auto sync = tempo.get().lfoSync;
    // Skipping an unchanged sync keeps the notifier's ticks from rebuilding the text function and
    // repainting each time.
    if (sync == shown)
        return;
    shown = sync;
    if (sync)
        knob.slider.textFromValueFunction = [text = juce::String(sync->text())](double) { return text; };
    else
        knob.slider.textFromValueFunction = parameterText;
    knob.slider.updateText();
    knob.setDimmed(sync.has_value());
}
