// What Nubo costs a host that loads the built VST3 or LV2 bundle through the framework's
// plug-in hosting: the real-time factor (seconds of audio per CPU second) at 48 kHz in
// blocks of 256 with the sound a host starts with, for eight-note chords, for an idle
// instance (one short note, then silence), for 1, 2, 4 and 8 held notes, and for eight
// notes whose bends and pressure move every block, in MPE and on one channel.
//
// --baseline-vst3=BUNDLE and --baseline-lv2=BUNDLE measure another build's bundles in
// the same run, under "baseline/", for before-and-after figures from one machine state.
#include "tests/host/HostedPlugin.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int blocksPerChord = 94; // about half a second
constexpr int chordSize = 8;
constexpr int chordNotes[][chordSize] = { { 36, 43, 48, 52, 55, 60, 64, 67 },
                                          { 33, 40, 45, 48, 52, 57, 60, 64 },
                                          { 29, 36, 41, 45, 48, 53, 57, 60 },
                                          { 31, 38, 43, 47, 50, 55, 59, 62 } };

// An instance as a host runs it: prepared, with the buffers the host keeps for it.
class HostedInstance
{
public:
    explicit HostedInstance(HostedPlugin& plugin)
    {
        juce::String error;
        instance = plugin.createInstance(sampleRate, blockSize, error);
        if (instance == nullptr)
            return;
        instance->setRateAndBufferSizeDetails(sampleRate, blockSize);
        instance->prepareToPlay(sampleRate, blockSize);
        buffer.setSize(instance->getTotalNumOutputChannels(), blockSize);
        buffer.clear();
    }

    ~HostedInstance()
    {
        if (instance != nullptr)
            instance->releaseResources();
    }

    bool isLoaded() const { return instance != nullptr; }

    void noteOn(int note, int channel = 1) { midi.addEvent(juce::MidiMessage::noteOn(channel, note, 0.8f), 0); }
    void send(const juce::MidiMessage& message) { midi.addEvent(message, 0); }
    void noteOff(int note) { midi.addEvent(juce::MidiMessage::noteOff(1, note), 0); }

    void render()
    {
        instance->processBlock(buffer, midi);
        midi.clear();
    }

    void renderSeconds(double seconds)
    {
        for (int block = 0; block < static_cast<int>(seconds * sampleRate / blockSize); ++block)
            render();
    }

private:
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

bool loaded(const HostedInstance& host, benchmark::State& state)
{
    if (!host.isLoaded())
        state.SkipWithError("the bundle does not load");
    return host.isLoaded();
}

void reportRealTimeFactor(benchmark::State& state)
{
    state.counters["realtime"] =
        benchmark::Counter(blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}

// A new eight-note chord every half second; the previous one is released at the same moment.
void chords(benchmark::State& state, HostedPlugin* plugin)
{
    HostedInstance host(*plugin);
    if (!loaded(host, state))
        return;

    int block = 0, chord = 0;
    for (int note : chordNotes[0])
        host.noteOn(note);
    for (auto _ : state)
    {
        if (++block == blocksPerChord)
        {
            block = 0;
            for (int note : chordNotes[chord])
                host.noteOff(note);
            chord = (chord + 1) % static_cast<int>(std::size(chordNotes));
            for (int note : chordNotes[chord])
                host.noteOn(note);
        }
        host.render();
    }
    reportRealTimeFactor(state);
}

// One short note, then silence: the cost of an instance that sits in a project doing nothing.
void idle(benchmark::State& state, HostedPlugin* plugin)
{
    HostedInstance host(*plugin);
    if (!loaded(host, state))
        return;

    host.noteOn(60);
    host.renderSeconds(0.1);
    host.noteOff(60);
    host.renderSeconds(2.0);
    for (auto _ : state)
        host.render();
    reportRealTimeFactor(state);
}

// state.range(0) notes held.
void heldNotes(benchmark::State& state, HostedPlugin* plugin)
{
    HostedInstance host(*plugin);
    if (!loaded(host, state))
        return;

    for (int i = 0; i < state.range(0); ++i)
        host.noteOn(chordNotes[0][i]);
    for (auto _ : state)
        host.render();
    reportRealTimeFactor(state);
}

// Eight held notes whose bends and pressure move every block: in MPE (the lower zone,
// turned on by its configuration message) each note on its own channel, 2 to 9;
// otherwise the same messages all on channel 1. The configuration message's controllers
// come in blocks of their own: the framework's VST3 hosting sends a block's controllers
// ordered by parameter, not as they came.
void expressiveNotes(benchmark::State& state, HostedPlugin* plugin, bool mpe)
{
    HostedInstance host(*plugin);
    if (!loaded(host, state))
        return;

    const auto channelOf = [mpe](int note) { return mpe ? 2 + note : 1; };
    if (mpe)
        for (const auto& [number, value] : { std::pair{ 101, 0 }, { 100, 6 }, { 6, 15 } })
        {
            host.send(juce::MidiMessage::controllerEvent(1, number, value));
            host.render();
        }
    for (int note = 0; note < chordSize; ++note)
        host.noteOn(chordNotes[0][note], channelOf(note));

    int block = 0;
    for (auto _ : state)
    {
        for (int note = 0; note < chordSize; ++note)
        {
            host.send(juce::MidiMessage::pitchWheel(channelOf(note), 8192 + (block * 97 + note * 500) % 4096 - 2048));
            host.send(juce::MidiMessage::channelPressureChange(channelOf(note), (block + note * 16) % 128));
        }
        ++block;
        host.render();
    }
    reportRealTimeFactor(state);
}

void registerFor(const std::string& name, HostedPlugin* plugin)
{
    benchmark::RegisterBenchmark((name + "/expression/ordinary").c_str(), expressiveNotes, plugin, false);
    benchmark::RegisterBenchmark((name + "/expression/mpe").c_str(), expressiveNotes, plugin, true);
    benchmark::RegisterBenchmark((name + "/chords").c_str(), chords, plugin);
    benchmark::RegisterBenchmark((name + "/idle").c_str(), idle, plugin);
    benchmark::RegisterBenchmark((name + "/voices").c_str(), heldNotes, plugin)->Arg(1)->Arg(2)->Arg(4)->Arg(8);
}

// Takes --baseline-vst3=... and --baseline-lv2=... out of the arguments.
std::map<HostedFormat, juce::File> takeBaselineBundles(int& argc, char** argv)
{
    std::map<HostedFormat, juce::File> bundles;
    int kept = 1;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument(argv[i]);
        if (argument.startsWith("--baseline-vst3="))
            bundles[HostedFormat::vst3] = juce::File(argument.fromFirstOccurrenceOf("=", false, false));
        else if (argument.startsWith("--baseline-lv2="))
            bundles[HostedFormat::lv2] = juce::File(argument.fromFirstOccurrenceOf("=", false, false));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return bundles;
}
} // namespace

int main(int argc, char** argv)
{
    // A private home, as the host tests use: no installed bundle stands in for the built
    // one, and the instances' preset folders stay out of the user's documents.
    setenv("HOME", NUBO_BENCH_HOME, 1);
    const juce::ScopedJuceInitialiser_GUI juce;

    const auto baselines = takeBaselineBundles(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // Each bundle's module is loaded once for the whole run, as a host loads it.
    std::vector<std::unique_ptr<HostedPlugin>> plugins;
    const auto add = [&plugins](const std::string& name, HostedFormat format, const juce::File& bundle)
    {
        plugins.push_back(std::make_unique<HostedPlugin>(format, bundle));
        registerFor(name + formatName(format), plugins.back().get());
    };
    for (const auto format : { HostedFormat::vst3, HostedFormat::lv2 })
    {
        add("", format, HostedPlugin::defaultBundle(format));
        if (const auto baseline = baselines.find(format); baseline != baselines.end())
            add("baseline/", format, baseline->second);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
