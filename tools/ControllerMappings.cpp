/*
 * Binds MIDI controllers to parameters, one "CC=parameterId" text at a time. The text before the
 * first "=" must be a learnable controller number, and the text after it is looked up as a
 * parameter. Each pair is then bound in the processor's MIDI-learn table. The first bad controller
 * or unknown parameter throws and stops the loop, so the bindings made before it stay in place.
 */
#include "tools/ControllerMappings.h"

#include "parameters/NumberText.h"
#include "tools/ParameterOverrides.h"
#include "tools/ToolError.h"

namespace
{
constexpr juce::int64 highestController = 119;

[[noreturn]] void failUsage(const juce::String& message)
{
    throw ToolError(ExitCode::usage, "--map-cc: " + message);
}

int learnableController(const juce::String& text)
{
    const auto controller = parseInteger(text);
    if (!controller)
        failUsage("'" + text + "' is not a controller number");
    // The range is checked on the 64-bit value before the cast to int, so a very large number
    // cannot wrap into a learnable controller.
    if (*controller < 0 || *controller > highestController)
        failUsage("controller " + text + " is out of range (0 to " + juce::String(highestController) + ")");
    if (!ControllerMap::isLearnable(static_cast<int>(*controller)))
        failUsage("controller " + text +
                  " has a fixed meaning and can't be mapped (1, 6, 7, 38, 64, 71, 74, 75 and 98 to 101 are fixed)");
    return static_cast<int>(*controller);
}
} // namespace

void applyControllerMappings(NuboAudioProcessor& processor, const juce::StringArray& mappings)
{
    for (const auto& mapping : mappings)
    {
        // With no "=" in the text, the whole text is read as the controller.
        const int controller = learnableController(mapping.upToFirstOccurrenceOf("=", false, false).trim());
        const auto& parameter = findParameter(processor, mapping.fromFirstOccurrenceOf("=", false, false).trim());
        const int index = Param::indexOf(parameter.getParameterID().toRawUTF8());
        processor.midiLearn.bind(static_cast<Param::Index>(index), controller);
    }
}
