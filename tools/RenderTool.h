#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <ostream>

// Where the tool talks to: summaries and listings go to `out`, errors, warnings and
// the progress bar to `err`.
struct ToolConsole
{
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;
    const std::atomic<bool>* cancel = nullptr;
};

// Runs nubo-render with its arguments (without the program name) and returns the
// exit code. Every output file appears complete or not at all: on any failure none
// of them is written. Needs JUCE's message manager (for the parameter tree and the
// editor).
int runRenderTool(const juce::StringArray& arguments, ToolConsole& console);
