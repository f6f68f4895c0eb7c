#pragma once

#include "state/EditHistory.h"
#include "ui/EditorMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The history in the editor: "Undo <step>" and "Redo <step>" (greyed when there is
// nothing) as the first section of the background menu, and the keys Ctrl+Z (undo),
// Ctrl+Shift+Z and Ctrl+Y (redo).
class UndoMenu
{
public:
    UndoMenu(EditHistory& history, EditorMenu& menu);

    void addItems(juce::PopupMenu& menu);

    // Undoes or redoes for its keys and returns true; any other key, and its keys while
    // there is nothing to undo or redo, are left alone (false), so that they go on to the host.
    bool keyPressed(const juce::KeyPress& key);

private:
    bool take(bool possible, void (EditHistory::*act)());

    EditHistory& history;
};
