#include "state/RestoreNotice.h"

void RestoreNotice::refused(const juce::String& reason)
{
    const std::lock_guard<std::mutex> guard(lock);
    text = "The project's Nubo state could not be read (" + reason + "): nothing was changed.";
}

void RestoreNotice::clear()
{
    const std::lock_guard<std::mutex> guard(lock);
    text.clear();
}

juce::String RestoreNotice::getText() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return text;
}
