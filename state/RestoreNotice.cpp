/*
 * Guards the notice text with one mutex, because refused and clear may run on a host's restore
 * thread while getText runs on the message thread.
 */
#include "state/RestoreNotice.h"

void RestoreNotice::refused(const juce::String& reason)
{
    const std::lock_guard<std::mutex> guard(lock);
    text = "Could not read the project's state (" + reason + "): nothing changed.";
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
