/*
 * Feeds each fuzz input to FuzzChecks::checkPresetFile with the shared processor and one preset
 * manager, and aborts on any problem the check reports.
 */
#include "tests/fuzz/FuzzChecks.h"
#include "tests/fuzz/FuzzMain.h"

namespace
{
Service::PresetManager& presetManager()
{
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getNonexistentChildFile("nubo-preset-fuzz", "", false);
    // Built only on the first call, so only that call's temporary folder reaches the manager;
    // every later input reuses the same manager.
    static auto* manager = new Service::PresetManager(FuzzMain::processor().apvts, FuzzMain::processor().factoryPresets,
                                                      folder.getChildFile("shared"), folder.getChildFile("personal"));
    return *manager;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    abortOnProblem(FuzzChecks::checkPresetFile(FuzzMain::processor(), presetManager(), data, size));
    return 0;
}
