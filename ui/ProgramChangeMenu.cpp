#include "ui/ProgramChangeMenu.h"

// The action holds a weak reference: it runs after the menu has closed, when the
// plug-in may be gone.
void addProgramChangeSection(juce::PopupMenu& menu, ProgramChange& programChange)
{
    programChange.followSettings();
    const juce::WeakReference<ProgramChange> change(&programChange);
    const bool on = programChange.isOn();
    menu.addItem("Program Change Selects Sounds", true, on,
                 [change, on]
                 {
                     if (change != nullptr)
                         change->switchForEveryInstance(!on);
                 });
}
