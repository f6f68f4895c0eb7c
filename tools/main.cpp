#include "tools/RenderTool.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <iostream>
#include <malloc.h>
#include <unistd.h>

namespace
{
std::atomic<bool> interrupted{ false };

extern "C" void requestStop(int)
{
    interrupted.store(true);
}
} // namespace

int main(int argc, char** argv)
{
    // Reading a value full of references copies it once per reference; with the C library's
    // default threshold each copy's memory went straight back to the kernel and was asked
    // for again, which made such a state take seconds instead of a fraction of one.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);

    // The parameter tree and the editor need JUCE's message manager; no display is needed.
    const juce::ScopedJuceInitialiser_GUI juce;

    // Ctrl-C ends the render cleanly, so that no partial output file stays behind.
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));

    ToolConsole console{ std::cout, std::cerr, isatty(STDERR_FILENO) != 0, &interrupted };
    return runRenderTool(arguments, console);
}
