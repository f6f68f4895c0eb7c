// How long the built VST3, loaded through the framework's plug-in hosting, takes over the
// crafted worst cases that nubo_crafted_files writes into FOLDER: each state block restored
// through the host's state call and loaded as a VST3 preset file (.vstpreset) through the
// host's preset call, and each settings file in place while the host creates an instance
// (which reads it). Before each load the instance holds a state of its own with a tempo
// part; a document that is read replaces it, one that is refused leaves it. Prints one
// line a file: kind, case, size in bytes, outcome and milliseconds, and how long the host's
// save after the load takes.
//
// Usage: nubo_hosted_crafted_bench FOLDER
#include "tests/host/HostedState.h"
#include "tools/host-presets/HostPresetFiles.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
const char* const markerPart = "<TEMPO ownTempo=\"99\"/>";

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::unique_ptr<juce::XmlElement> documentIn(const juce::MemoryBlock& hostState)
{
    const auto state = pluginStateIn(HostedFormat::vst3, hostState);
    return juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
}

std::unique_ptr<juce::XmlElement> heldDocument(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation(hostState);
    return documentIn(hostState);
}

void restoreThroughHost(juce::AudioPluginInstance& instance, const juce::MemoryBlock& pluginState)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation(hostState);
    const auto refilled = withPluginState(HostedFormat::vst3, hostState, pluginState);
    instance.setStateInformation(refilled.getData(), static_cast<int>(refilled.getSize()));
}

// The instance's own state with the marker part after the parameters.
void holdMarker(juce::AudioPluginInstance& instance)
{
    auto document = heldDocument(instance);
    document->insertChildElement(juce::parseXML(markerPart).release(), 1);
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary(*document, state);
    restoreThroughHost(instance, state);
}

using Vst3Client = juce::ExtensionsVisitor::VST3Client;

// Runs `use` with the instance's VST3 side, as hosts reach its preset calls.
void withVst3Client(juce::AudioPluginInstance& instance, std::function<void(const Vst3Client&)> use)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override { use(client); }
        std::function<void(const Vst3Client&)> use;
    } visitor;
    visitor.use = std::move(use);
    instance.getExtensions(visitor);
}

// The class ID in the header of the instance's own VST3 preset file.
juce::String classIdOf(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock preset;
    withVst3Client(instance, [&preset](const Vst3Client& client) { preset = client.getPreset(); });
    if (preset.getSize() < 40)
        return {};
    return juce::String::fromUTF8(static_cast<const char*>(preset.getData()) + 8, 32);
}

struct Load
{
    juce::String kind;
    std::function<void(juce::AudioPluginInstance&, const juce::MemoryBlock&)> load;
};

// Times in milliseconds: the load, and the host's save after it.
void printLine(const juce::String& kind, const juce::File& file, const juce::String& outcome, double milliseconds,
               double saveMilliseconds = -1.0)
{
    std::cout << kind.paddedRight(' ', 10) << file.getFileNameWithoutExtension().paddedRight(' ', 32)
              << juce::String(file.getSize()).paddedLeft(' ', 9) << "  " << outcome.paddedRight(' ', 9)
              << juce::String(milliseconds, 1).paddedLeft(' ', 9) << " ms";
    if (saveMilliseconds >= 0.0)
        std::cout << "   save " << juce::String(saveMilliseconds, 1) << " ms";
    std::cout << std::endl;
}

juce::Array<juce::File> filesIn(const juce::File& folder, const juce::String& pattern)
{
    auto files = folder.findChildFiles(juce::File::findFiles, false, pattern, juce::File::FollowSymlinks::no);
    files.sort();
    return files;
}

// The framework's part of a load through the host: the host opening its container (an XML
// document holding the state in base 64) to reach the plug-in's state.
void timeContainer(juce::AudioPluginInstance& instance, const juce::File& file, const juce::MemoryBlock& state)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation(hostState);
    const auto container = withPluginState(HostedFormat::vst3, hostState, state);
    const auto start = Clock::now();
    const bool opened = pluginStateIn(HostedFormat::vst3, container).getSize() == state.getSize();
    printLine("container", file, opened ? "opened" : "failed", millisecondsSince(start));
}

void timeStateLoads(HostedPlugin& plugin, const juce::File& folder)
{
    juce::String error;
    const auto probe = plugin.createInstance(sampleRate, blockSize, error);
    if (probe == nullptr)
    {
        std::cerr << error << "\n";
        return;
    }
    const auto classId = classIdOf(*probe);
    const std::vector<Load> loads{
        { "state", restoreThroughHost },
        { "vstpreset",
          [&classId](juce::AudioPluginInstance& instance, const juce::MemoryBlock& state) {
              withVst3Client(instance,
                             [&](const Vst3Client& client) { client.setPreset(vst3PresetFile(classId, state)); });
          } },
    };

    for (const auto& file : filesIn(folder, "*.state"))
    {
        juce::MemoryBlock state;
        file.loadFileAsData(state);
        for (const auto& load : loads)
        {
            auto instance = plugin.createInstance(sampleRate, blockSize, error);
            if (instance == nullptr)
            {
                std::cerr << error << "\n";
                return;
            }
            holdMarker(*instance);
            const auto start = Clock::now();
            load.load(*instance, state);
            const double loading = millisecondsSince(start);
            juce::MemoryBlock saved;
            const auto saving = Clock::now();
            instance->getStateInformation(saved);
            const double save = millisecondsSince(saving);
            const auto document = documentIn(saved);
            const bool refused = document != nullptr && document->getChildByName("TEMPO") != nullptr;
            printLine(load.kind, file, refused ? "refused" : "read", loading, save);
        }
        timeContainer(*probe, file, state);
    }
}

void timeSettingsFiles(HostedPlugin& plugin, const juce::File& folder, const juce::File& settings)
{
    for (const auto& file : filesIn(folder, "*.xml"))
    {
        file.copyFileTo(settings);
        juce::String error;
        const auto start = Clock::now();
        const auto instance = plugin.createInstance(sampleRate, blockSize, error);
        printLine("settings", file, instance != nullptr ? "created" : "failed", millisecondsSince(start));
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: nubo_hosted_crafted_bench FOLDER (written by nubo_crafted_files)\n";
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    // The instances' settings and presets in a folder of this run's own, never the user's.
    const auto home = juce::File::createTempFile("nubo-hosted-crafted");
    setenv("XDG_CONFIG_HOME", home.getChildFile("config").getFullPathName().toRawUTF8(), 1);
    setenv("XDG_DATA_HOME", home.getChildFile("data").getFullPathName().toRawUTF8(), 1);
    const auto settings = home.getChildFile("config/Nubo/settings.xml");
    settings.getParentDirectory().createDirectory();

    HostedPlugin plugin(HostedFormat::vst3);
    std::cout << "kind      case                                bytes  outcome         time\n";
    timeStateLoads(plugin, folder.getChildFile("state"));
    timeSettingsFiles(plugin, folder.getChildFile("settings"), settings);
    home.deleteRecursively();
    return 0;
}
