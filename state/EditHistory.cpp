/*
 * Keeps the steps in a deque, where done marks the border between undoable and redoable steps.
 * After markReplaced, the steps are dropped at the next add, undo or redo.
 */
#include "state/EditHistory.h"

void EditHistory::add(std::unique_ptr<Step> step)
{
    if (step == nullptr)
        return;
    forgetIfReplaced();
    // The newest step may only absorb the new one when nothing is waiting to be redone.
    if (!canRedo() && canUndo() && steps.back()->absorb(*step))
        return;

    steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(done), steps.end());
    steps.push_back(std::move(step));
    // Dropping the oldest step shifts every index, so done is reset to the new size.
    if (steps.size() > capacity)
        steps.pop_front();
    done = steps.size();
}

juce::String EditHistory::getUndoName() const
{
    return canUndo() ? steps[done - 1]->getName() : juce::String();
}

juce::String EditHistory::getRedoName() const
{
    return canRedo() ? steps[done]->getName() : juce::String();
}

void EditHistory::undo()
{
    forgetIfReplaced();
    if (canUndo())
        steps[--done]->undo();
}

void EditHistory::redo()
{
    forgetIfReplaced();
    if (canRedo())
        steps[done++]->redo();
}

void EditHistory::forgetIfReplaced()
{
    // exchange clears the flag, so one replacement drops the steps only once.
    if (!replaced.exchange(false))
        return;
    steps.clear();
    done = 0;
}
