/*
 * Loads optional scale and keyboard map files into the processor's microtuning, turning a refused
 * load into a bad-input ToolError prefixed with the file's full path.
 */
#include "tools/TuningFiles.h"

#include "tools/ToolError.h"

namespace
{
void check(const juce::File& file, const juce::Result& loaded)
{
    if (loaded.failed())
        throw ToolError(ExitCode::badInput, file.getFullPathName() + ": " + loaded.getErrorMessage());
}
} // namespace

void loadTuningFiles(NuboAudioProcessor& processor, const juce::File& scale, const juce::File& keyboardMap)
{
    if (scale != juce::File())
        check(scale, processor.microtuning.loadScale(scale));
    if (keyboardMap != juce::File())
        check(keyboardMap, processor.microtuning.loadKeyboardMap(keyboardMap));
}
