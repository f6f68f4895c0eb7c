// What one Nubo instance costs a host: resident memory per instance without and with
// its editor open (the growth over 16 instances), the time to create and prepare an
// instance and to open its editor (also with user presets and favourites in place) and
// its sound browser, and the message thread's CPU while an open editor sits idle with
// the oscilloscope following live audio or silence. Needs a display (xvfb-run).
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/WindowManagerAtoms.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <thread>

#include <unistd.h>

namespace juce
{
// JUCE's dispatcher of the Linux message queue (juce_events).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int instanceCount = 16;

using Clock = std::chrono::steady_clock;

double residentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1.0e-9;
}

// Runs the message loop as a host's does: asleep until a message or a window event comes.
// A timer of its own wakes it when the time is up.
void runMessageLoopFor(double duration)
{
    struct WakeUp : juce::Timer
    {
        explicit WakeUp(Clock::time_point endTime) : end(endTime) { timerCallback(); }

        void timerCallback() override
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left < 0)
                stopTimer();
            else
                startTimer(static_cast<int>(left) + 1);
        }

        Clock::time_point end;
    };

    WakeUp wakeUp(Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(duration)));
    while (Clock::now() < wakeUp.end)
        juce::dispatchNextMessageOnSystemQueue(false);
}

// An instance as a host has it after loading: created, prepared, one block rendered.
std::unique_ptr<NuboAudioProcessor> createPreparedInstance()
{
    auto processor = std::make_unique<NuboAudioProcessor>();
    processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    processor->processBlock(buffer, midi);
    return processor;
}

// An editor on screen and painted once, as a host shows it.
std::unique_ptr<NuboAudioProcessorEditor> openEditor(NuboAudioProcessor& processor)
{
    auto editor = std::make_unique<NuboAudioProcessorEditor>(processor);
    editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    editor->setVisible(true);
    if (auto* peer = editor->getPeer())
        peer->performAnyPendingRepaintsNow();
    return editor;
}

void BM_Instantiate(benchmark::State& state)
{
    for (auto _ : state)
    {
        const auto start = Clock::now();
        auto processor = createPreparedInstance();
        state.SetIterationTime(seconds(Clock::now() - start));
    }
}
BENCHMARK(BM_Instantiate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Times `open` in each iteration; `close` and a moment of the message loop follow, untimed.
template <typename Open, typename Close> void timeOpening(benchmark::State& state, Open open, Close close)
{
    for (auto _ : state)
    {
        const auto start = Clock::now();
        open();
        state.SetIterationTime(seconds(Clock::now() - start));
        close();
        runMessageLoopFor(0.01);
    }
}

void BM_OpenEditor(benchmark::State& state)
{
    auto processor = createPreparedInstance();
    const auto firstStart = Clock::now();
    openEditor(*processor); // the shared look-and-feel and fonts load with the first editor
    state.counters["first_editor_ms"] = 1000.0 * seconds(Clock::now() - firstStart);
    std::unique_ptr<NuboAudioProcessorEditor> editor;
    timeOpening(
        state, [&] { editor = openEditor(*processor); }, [&] { editor.reset(); });
}
BENCHMARK(BM_OpenEditor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// An instance whose preset folders (shared and personal, in a temporary folder) hold
// `userPresets` presets, half in each, and whose settings file stars ten sounds: the data
// the preset list and the browser read.
struct InstanceWithBrowserData
{
    explicit InstanceWithBrowserData(int userPresets)
    {
        processor->presetManager = std::make_unique<Service::PresetManager>(
            processor->apvts, processor->factoryPresets, root.getChildFile("shared"), root.getChildFile("personal"));
        for (int i = 0; i < userPresets; ++i)
        {
            const auto folder = root.getChildFile(i % 2 == 0 ? "shared" : "personal");
            folder.createDirectory();
            folder.getChildFile("User Preset " + juce::String(i) + ".preset")
                .replaceWithText(processor->apvts.copyState().toXmlString());
        }
        processor->userSettings = SettingsFile(root.getChildFile("settings.xml"));
        const auto names = processor->presetManager->getAllPresets();
        for (int i = 0; i < 10; ++i)
            processor->userSettings.setFavourite(names[i * 7], true);
    }
    ~InstanceWithBrowserData() { root.deleteRecursively(); }

    const juce::File root =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("nubo-bench", "", false);
    std::unique_ptr<NuboAudioProcessor> processor = createPreparedInstance();
};

void withUserPresets(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("user_presets")->Arg(0)->Arg(200);
    benchmark->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
}

// Opening the editor (the browser closed) with the browser's data in place.
void BM_OpenEditorWithBrowserData(benchmark::State& state)
{
    InstanceWithBrowserData instance(static_cast<int>(state.range(0)));
    openEditor(*instance.processor); // the shared look-and-feel and fonts load with the first editor
    std::unique_ptr<NuboAudioProcessorEditor> editor;
    timeOpening(
        state, [&] { editor = openEditor(*instance.processor); }, [&] { editor.reset(); });
}
BENCHMARK(BM_OpenEditorWithBrowserData)->Apply(withUserPresets);

// Opening the browser in an open editor, until it is painted.
void BM_OpenBrowser(benchmark::State& state)
{
    InstanceWithBrowserData instance(static_cast<int>(state.range(0)));
    auto editor = openEditor(*instance.processor);
    timeOpening(
        state,
        [&]
        {
            editor->view.presetBrowser.open();
            editor->getPeer()->performAnyPendingRepaintsNow();
        },
        [&] { editor->view.presetBrowser.close(); });
}
BENCHMARK(BM_OpenBrowser)->Apply(withUserPresets);

// Loading a built-in sound from the preset list: a factory preset (Brassy) or a library
// sound (the first). Both write their values into the tree the same way.
void BM_LoadBuiltInSound(benchmark::State& state)
{
    auto processor = createPreparedInstance();
    auto& presets = *processor->presetManager;
    const int position = state.range(0) == 0 ? 5 : static_cast<int>(processor->factoryPresets.size());
    const auto name = presets.getAllPresets()[position];
    for (auto _ : state)
        presets.loadPreset(name, position);
}
BENCHMARK(BM_LoadBuiltInSound)->ArgName("library")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// RSS growth over 16 instances, then over opening an editor on each; one instance with
// an editor stays open throughout, so that what all instances share is loaded first.
void BM_MemoryPerInstance(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto first = createPreparedInstance();
        auto firstEditor = openEditor(*first);
        runMessageLoopFor(0.2);

        const double before = residentKiB();
        std::vector<std::unique_ptr<NuboAudioProcessor>> instances;
        for (int i = 0; i < instanceCount; ++i)
            instances.push_back(createPreparedInstance());
        const double withInstances = residentKiB();

        std::vector<std::unique_ptr<NuboAudioProcessorEditor>> editors;
        for (auto& instance : instances)
            editors.push_back(openEditor(*instance));
        runMessageLoopFor(0.5);
        const double withEditors = residentKiB();

        state.counters["instance_KiB"] = (withInstances - before) / instanceCount;
        state.counters["instance_with_editor_KiB"] = (withEditors - before) / instanceCount;
        state.counters["editor_KiB"] = (withEditors - withInstances) / instanceCount;
        editors.clear();
        firstEditor.reset();
    }
}
BENCHMARK(BM_MemoryPerInstance)->Unit(benchmark::kMillisecond)->Iterations(1);

// Renders in real time on its own thread, as a sound card's callback does.
class RealTimeAudio
{
public:
    RealTimeAudio(NuboAudioProcessor& processorToRun, bool playChords)
        : processor(processorToRun), playing(playChords), thread([this] { run(); })
    {
    }

    ~RealTimeAudio()
    {
        running = false;
        thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        const auto period = std::chrono::duration<double>(blockSize / sampleRate);
        auto next = Clock::now();
        for (int block = 0; running; ++block)
        {
            if (playing && block % 200 == 0)
                for (int note : { 48, 55, 60, 64 })
                    midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), 0);
            if (block % 200 == 150)
                midi.addEvent(juce::MidiMessage::allNotesOff(1), 0);
            buffer.clear();
            processor.processBlock(buffer, midi);
            midi.clear();
            next += std::chrono::duration_cast<Clock::duration>(period);
            std::this_thread::sleep_until(next);
        }
    }

    NuboAudioProcessor& processor;
    const bool playing;
    std::atomic<bool> running{ true };
    std::thread thread;
};

// The message thread's CPU time over wall time, in percent of one core, while the open
// editor does nothing but follow the audio on its oscilloscope: chords (playing:1) or
// silence (playing:0).
void BM_EditorIdleCpu(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto processor = createPreparedInstance();
        RealTimeAudio audio(*processor, state.range(0) != 0);
        auto editor = openEditor(*processor);
        runMessageLoopFor(0.5);

        const double cpuBefore = threadCpuSeconds();
        const auto start = Clock::now();
        runMessageLoopFor(5.0);
        const double cpu = threadCpuSeconds() - cpuBefore;
        state.counters["message_thread_cpu_percent"] = 100.0 * cpu / seconds(Clock::now() - start);
    }
}
BENCHMARK(BM_EditorIdleCpu)->ArgName("playing")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    const WindowManagerAtoms atoms;
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
