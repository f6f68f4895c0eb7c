#include "ui/UndoMenu.h"

namespace
{
enum class Command
{
    none,
    undo,
    redo
};

// Letters come upper- or lower-case depending on Shift; only Ctrl and Shift may be held.
Command commandOf(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (!mods.isCtrlDown() || mods.isAltDown())
        return Command::none;
    const auto letter = juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(key.getKeyCode()));
    if (letter == 'Z')
        return mods.isShiftDown() ? Command::redo : Command::undo;
    if (letter == 'Y' && !mods.isShiftDown())
        return Command::redo;
    return Command::none;
}
} // namespace

UndoMenu::UndoMenu(EditHistory& editHistory, EditorMenu& menu) : history(editHistory)
{
    menu.addSection([this](juce::PopupMenu& items) { addItems(items); });
}

// The actions hold a weak reference: they run after the menu has closed, when the
// plug-in may be gone.
void UndoMenu::addItems(juce::PopupMenu& menu)
{
    const juce::WeakReference<EditHistory> steps(&history);
    const auto addItem =
        [&menu, steps](const juce::String& verb, const juce::String& step, bool enabled, void (EditHistory::*act)())
    {
        menu.addItem(step.isEmpty() ? verb : verb + " " + step, enabled, false,
                     [steps, act]
                     {
                         if (auto* live = steps.get())
                             (live->*act)();
                     });
    };
    addItem("Undo", history.getUndoName(), history.canUndo(), &EditHistory::undo);
    addItem("Redo", history.getRedoName(), history.canRedo(), &EditHistory::redo);
}

bool UndoMenu::keyPressed(const juce::KeyPress& key)
{
    switch (commandOf(key))
    {
        case Command::undo: return take(history.canUndo(), &EditHistory::undo);
        case Command::redo: return take(history.canRedo(), &EditHistory::redo);
        case Command::none: break;
    }
    return false;
}

// A shortcut with nothing to act on is left to the host, whose own undo it may be.
bool UndoMenu::take(bool possible, void (EditHistory::*act)())
{
    if (possible)
        (history.*act)();
    return possible;
}
