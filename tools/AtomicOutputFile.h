#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// An output file that appears whole or not at all: everything is written to a hidden
// temporary file in the target's folder, which commit() renames over the target.
// Destroyed without a commit (a failure, an interruption), it removes the temporary
// file and leaves the target as it was. Throws ToolError (cannotWrite) when the file
// can't be created or written.
class AtomicOutputFile
{
public:
    explicit AtomicOutputFile(const juce::File& target);

    juce::OutputStream& getStream() noexcept { return *stream; }

    // A stream that writes into this file for a writer that insists on owning and
    // deleting its stream (JUCE's audio format writers); this object must outlive it.
    std::unique_ptr<juce::OutputStream> createBorrowedStream();

    void commit();

    const juce::File& getTarget() const noexcept { return target; }

private:
    [[noreturn]] void fail(const juce::String& problem) const;

    const juce::File target;
    juce::TemporaryFile temporary;
    std::unique_ptr<juce::FileOutputStream> stream;
};
