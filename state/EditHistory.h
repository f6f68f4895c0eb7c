#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <deque>
#include <memory>

// The undo history of one instance: the edits made in its editor, newest last. Each
// step holds exactly what it changed and puts it back (undo) or makes it again (redo);
// the editor's controls and menus record the steps where they make a change. Changes
// from the host, from MIDI and from learned controllers are never steps. Message thread
// only (but for markReplaced); the audio thread never sees it. Not saved with the state.
class EditHistory
{
public:
    // Steps kept; a new step beyond them drops the oldest.
    static constexpr size_t capacity = 100;

    class Step
    {
    public:
        virtual ~Step() = default;
        // What the step did, for "Undo <name>" and "Redo <name>".
        virtual juce::String getName() const = 0;
        virtual void undo() = 0;
        virtual void redo() = 0;
        // Takes a later step into this one when both belong to one burst of changes (a
        // turn of the mouse wheel); false keeps them apart.
        virtual bool absorb(const Step& later)
        {
            juce::ignoreUnused(later);
            return false;
        }
    };

    // Adds a step that was just made: whatever was undone is gone from then on. A step
    // the newest one absorbs adds nothing.
    void add(std::unique_ptr<Step> step);

    bool canUndo() const noexcept { return !isReplaced() && done > 0; }
    bool canRedo() const noexcept { return !isReplaced() && done < steps.size(); }
    // Empty when there is nothing to undo (redo).
    juce::String getUndoName() const;
    juce::String getRedoName() const;

    // Nothing to undo (redo) does nothing.
    void undo();
    void redo();

    // The project was replaced (a host's restore, a program change): no step may reach
    // back across it. Any thread; from then on nothing can be undone or redone, and the
    // message thread drops the steps at its next change of the history.
    void markReplaced() noexcept { replaced.store(true); }

private:
    bool isReplaced() const noexcept { return replaced.load(); }
    void forgetIfReplaced();

    std::atomic<bool> replaced{ false };
    std::deque<std::unique_ptr<Step>> steps;
    size_t done = 0; // steps[0, done) are made and can be undone; the rest can be redone

    JUCE_DECLARE_WEAK_REFERENCEABLE(EditHistory)
};
