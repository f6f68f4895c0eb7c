#include "tests/fuzz/FuzzChecks.h"

#include <cstdio>
#include <cstdlib>

namespace
{
struct Harness
{
    juce::ScopedJuceInitialiser_GUI juce;
    NuboAudioProcessor processor;
};

Harness& harness()
{
    static auto* instance = new Harness;
    return *instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto problem = FuzzChecks::checkStateBlock(harness().processor, data, size);
    if (problem.isNotEmpty())
    {
        std::fprintf(stderr, "%s\n", problem.toRawUTF8());
        std::abort();
    }
    return 0;
}
