// How long the message thread takes over crafted worst cases of the three documents Nubo
// reads: a saved state restored into an instance, a user preset file loaded by the preset
// manager and the settings file's favourites. Each case stands at a bound of the plain-XML
// check (presets/PlainXml.h), just within it (the document is read) and just past it (it is
// refused), beside the largest real state. Each iteration reads as a host's first load
// does: into a new instance, with none of the document's names left in the framework's
// pool of names from an earlier iteration.
#include "bench/CraftedDocuments.h"
#include "plugin/PluginProcessor.h"
#include "presets/PresetDocument.h"
#include "presets/PresetManager.h"
#include "presets/StateBlock.h"
#include "state/SettingsFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

namespace
{
using Clock = std::chrono::steady_clock;

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// Runs `prepare` untimed (after dropping every unused name from the pool), then times `read`.
void timeReads(benchmark::State& state, const std::function<void()>& prepare, const std::function<void()>& read)
{
    for (auto _ : state)
    {
        prepare();
        juce::StringPool::getGlobalPool().garbageCollect();
        const auto start = Clock::now();
        read();
        state.SetIterationTime(seconds(Clock::now() - start));
    }
}

void restoreState(benchmark::State& state, const juce::String& text)
{
    const auto block = stateBlockOf(text);
    std::unique_ptr<NuboAudioProcessor> processor;
    timeReads(
        state,
        [&]
        {
            processor.reset();
            processor = std::make_unique<NuboAudioProcessor>();
        },
        [&] { processor->setStateInformation(block.getData(), static_cast<int>(block.getSize())); });

    // What the host asks for next: the state saved again (the framework's XML writer looks
    // up each attribute among the element's earlier ones).
    juce::MemoryBlock saved;
    const auto start = Clock::now();
    processor->getStateInformation(saved);
    state.counters["save_ms"] = 1000.0 * seconds(Clock::now() - start);
    state.SetLabel(StateBlock::read(block.getData(), block.getSize(), processor->apvts.state.getType()) ? "read"
                                                                                                        : "refused");
}

// A project of `instances` instances whose states each hold as many names as a document may,
// none shared with another state: the pool keeps the names while the instances live, so each
// restore adds its names to a larger pool. Times all the restores.
void restoreProject(benchmark::State& state, const Document& document, int instances)
{
    const int count = limits.names - static_cast<int>(document.names.size());
    std::vector<juce::MemoryBlock> blocks;
    for (int instance = 0; instance < instances; ++instance)
        blocks.push_back(stateBlockOf(withAddition(
            document,
            { {},
              entriesWithAttributes(document, count, limits.attributesPerElement,
                                    [&](int i) { return nameOf(instance * count + i, instances * count); }) })));

    for (auto _ : state)
    {
        juce::StringPool::getGlobalPool().garbageCollect();
        std::vector<std::unique_ptr<NuboAudioProcessor>> project;
        Clock::duration restoring{};
        for (const auto& block : blocks)
        {
            project.push_back(std::make_unique<NuboAudioProcessor>());
            const auto start = Clock::now();
            project.back()->setStateInformation(block.getData(), static_cast<int>(block.getSize()));
            restoring += Clock::now() - start;
        }
        state.SetIterationTime(seconds(restoring));
    }
}

juce::File temporaryFolder()
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("nubo-bench", "", false);
}

void loadPresetFile(benchmark::State& state, const juce::String& text)
{
    const auto folder = temporaryFolder();
    std::unique_ptr<NuboAudioProcessor> processor;
    std::unique_ptr<Service::PresetManager> presets;
    timeReads(
        state,
        [&]
        {
            presets.reset();
            processor.reset();
            processor = std::make_unique<NuboAudioProcessor>();
            presets = std::make_unique<Service::PresetManager>(processor->apvts, processor->factoryPresets, folder);
            presets->getPresetFile("Crafted").replaceWithData(text.toRawUTF8(), text.getNumBytesAsUTF8());
        },
        [&] { presets->loadPreset("Crafted", -1); });
    state.SetLabel(presets->getCurrentPreset() == "Crafted" ? "read" : "refused");
    presets.reset();
    folder.deleteRecursively();
}

void readFavourites(benchmark::State& state, const juce::String& text)
{
    const auto file = temporaryFolder().getChildFile("settings.xml");
    file.getParentDirectory().createDirectory();
    file.replaceWithData(text.toRawUTF8(), text.getNumBytesAsUTF8());
    bool read = false;
    timeReads(
        state, [] {}, [&] { read = !SettingsFile(file).getFavourites().isEmpty(); });
    state.SetLabel(read ? "read" : "refused");
    file.getParentDirectory().deleteRecursively();
}

juce::String savedStateText(NuboAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return stateTextOf(block);
}

// A state with every part in use: each parameter mapped to a controller, both MPE zones,
// and two tuning files of the largest size (64 KiB) whose every byte is written as a
// reference.
juce::String largestRealState()
{
    NuboAudioProcessor processor;
    bool usable = true;
    for (int parameter = 0, controller = 0; parameter < Param::count; ++parameter)
    {
        while (!ControllerMap::isLearnable(++controller))
            ;
        usable = usable && processor.midiLearn.bind(static_cast<Param::Index>(parameter), controller);
    }
    MpeSettings mpe;
    mpe.lowerMembers = 7;
    mpe.upperMembers = 7;
    processor.mpe.setSettings(mpe);

    const auto quotes = juce::String::repeatedString("\"", ScalaFile::maxFileBytes - 32);
    usable = usable && processor.microtuning.loadScaleText("quotes.scl", "quotes\n1\n2/1\n!" + quotes).wasOk() &&
             processor.microtuning.loadKeyboardMapText("quotes.kbm", "0\n0\n127\n60\n69\n440.0\n0\n!" + quotes).wasOk();
    return usable ? savedStateText(processor) : juce::String();
}

// Restores the largest real state and says what it holds.
void restoreLargestRealState(benchmark::State& state, const juce::String& text)
{
    restoreState(state, text);
    const auto document = describe(text, "Parameters", "PARAM", 2, StateBlock::maxBytes - 9);
    state.counters["elements"] = document.elements;
    state.counters["attributes"] = document.attributes;
    state.counters["names"] = static_cast<double>(document.names.size());
    state.counters["longest_name"] =
        static_cast<double>(std::max_element(document.names.begin(), document.names.end(),
                                             [](const auto& a, const auto& b) { return a.length() < b.length(); })
                                ->length());
    state.counters["KiB"] = static_cast<double>(text.getNumBytesAsUTF8()) / 1024.0;
}

void registerCases(const char* kind, const Document& document, void (*reader)(benchmark::State&, const juce::String&))
{
    for (const auto& crafted : craftedDocuments(document))
        benchmark::RegisterBenchmark((juce::String(kind) + "/" + crafted.name).toRawUTF8(), reader, crafted.text)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
}
} // namespace

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const RealDocuments real;
    benchmark::RegisterBenchmark("state/largest real state", restoreLargestRealState, largestRealState())
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    registerCases("state", real.state, restoreState);
    benchmark::RegisterBenchmark("state/100 instances at the names bound", restoreProject, real.state, 100)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    registerCases("preset", real.preset, loadPresetFile);
    registerCases("settings", real.settings, readFavourites);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
