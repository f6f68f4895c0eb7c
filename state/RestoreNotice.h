#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

// The one-line notice the editor shows after a host offered a state this version refused:
// the instance kept what it had, and the user must know that the project did not open as
// saved. It stays until the next restore or preset load replaces the sound. A host may
// restore on a thread of its own; the editor reads the notice on the message thread.
class RestoreNotice
{
public:
    // A state was refused for `reason` ("too large", ...).
    void refused(const juce::String& reason);
    // The sound was replaced by a restore or a preset load.
    void clear();
    // Empty while there is nothing to tell.
    juce::String getText() const;

private:
    mutable std::mutex lock;
    juce::String text;
};
