#include "tests/fuzz/FuzzChecks.h"

#include <cstdio>
#include <cstdlib>

namespace
{
struct Harness
{
    juce::ScopedJuceInitialiser_GUI juce;
    NuboAudioProcessor processor;
    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getNonexistentChildFile("nubo-preset-fuzz", "", false);
    Service::PresetManager presets{ processor.apvts, processor.factoryPresets, folder };
};

Harness& harness()
{
    static auto* instance = new Harness;
    return *instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& h = harness();
    const auto problem = FuzzChecks::checkPresetFile(h.processor, h.presets, data, size);
    if (problem.isNotEmpty())
    {
        std::fprintf(stderr, "%s\n", problem.toRawUTF8());
        std::abort();
    }
    return 0;
}
