/*
 * Writes output through a hidden juce::TemporaryFile beside the target and renames it over the
 * target in commit(). Each failure throws a ToolError with the cannotWrite code that names the
 * target. BorrowedStream lets a writer own and delete a stream that only forwards to the file
 * stream.
 */
#include "tools/AtomicOutputFile.h"

#include "tools/ToolError.h"

namespace
{
// Forwards to a stream it doesn't own.
class BorrowedStream : public juce::OutputStream
{
public:
    explicit BorrowedStream(juce::OutputStream& destination) : target(destination) {}

    void flush() override { target.flush(); }
    bool setPosition(juce::int64 position) override { return target.setPosition(position); }
    juce::int64 getPosition() override { return target.getPosition(); }
    bool write(const void* data, size_t numBytes) override { return target.write(data, numBytes); }

private:
    juce::OutputStream& target;
};
} // namespace

AtomicOutputFile::AtomicOutputFile(const juce::File& targetFile)
    : target(targetFile), temporary(targetFile, juce::TemporaryFile::useHiddenFile)
{
    // Checked before the stream opens, so a folder or a missing parent folder gets its own message
    // instead of a stream error.
    if (target.isDirectory())
        fail("is a folder");
    if (!target.getParentDirectory().isDirectory())
        fail("the folder " + target.getParentDirectory().getFullPathName() + " does not exist");

    stream = std::make_unique<juce::FileOutputStream>(temporary.getFile());
    if (stream->failedToOpen())
        fail(stream->getStatus().getErrorMessage());
}

std::unique_ptr<juce::OutputStream> AtomicOutputFile::createBorrowedStream()
{
    return std::make_unique<BorrowedStream>(*stream);
}

void AtomicOutputFile::commit()
{
    stream->flush();
    // Write errors show only in the stream's status, so it is checked after the flush and before
    // the target is touched.
    if (stream->getStatus().failed())
        fail(stream->getStatus().getErrorMessage());
    // Closes the temporary file before the rename replaces the target.
    stream.reset();

    if (!temporary.overwriteTargetFileWithTemporary())
        fail("the finished file could not be moved into place");
}

void AtomicOutputFile::fail(const juce::String& problem) const
{
    throw ToolError(ExitCode::cannotWrite, "cannot write " + target.getFullPathName() + ": " + problem);
}
