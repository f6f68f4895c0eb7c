#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>

// How nubo-render ends: the exit codes a script can tell apart.
enum class ExitCode : int
{
    success = 0,
    usage = 2,       // bad command line: unknown option, preset or parameter, a value out of range
    badInput = 3,    // an input file that can't be read or isn't what it claims to be
    cannotWrite = 4, // an output file that can't be written
    interrupted = 130
};

// A failure that ends the program with one line on stderr. The tool throws it from
// wherever the failure is found; main turns it into the message and the exit code.
class ToolError : public std::runtime_error
{
public:
    ToolError(ExitCode exitCode, const juce::String& message)
        : std::runtime_error(message.toStdString()), code(exitCode)
    {
    }

    ExitCode code;
};
