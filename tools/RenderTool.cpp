/*
 * Runs nubo-render. It parses the arguments, builds one processor and configures it in a fixed
 * order: preset, parameter overrides, tuning, MPE, controller mappings and tempo options. It then
 * writes the requested state, WAV and editor snapshot through atomic output files, which are
 * committed only after all of them have been written. Rendered audio passes to the level meter and
 * the WAV writer through one sink. runRenderTool turns any ToolError into a message and exit code.
 */
#include "tools/RenderTool.h"

#include "plugin/PluginProcessor.h"
#include "tools/AtomicOutputFile.h"
#include "tools/CommandLine.h"
#include "tools/ControllerMappings.h"
#include "tools/DemoPhrase.h"
#include "tools/EditorSnapshot.h"
#include "tools/LevelMeter.h"
#include "tools/MidiFileInput.h"
#include "tools/MpeOptions.h"
#include "tools/OfflineRenderer.h"
#include "tools/ParameterListing.h"
#include "tools/ParameterOverrides.h"
#include "tools/PresetSelection.h"
#include "tools/ProgressBar.h"
#include "tools/TempoOptions.h"
#include "tools/ToolError.h"
#include "tools/TuningFiles.h"
#include "tools/WavFileOutput.h"

#include <cmath>
#include <optional>

namespace
{
// This scale is used when no snapshot scale is given.
constexpr float defaultSnapshotScale = 1.0f;

// The output files, opened before any work so that an unwritable path fails at once,
// and committed together at the end.
struct Outputs
{
    std::unique_ptr<AtomicOutputFile> wav, state, snapshot;

    explicit Outputs(const RenderOptions& options)
        : wav(open(options.output)), state(open(options.stateFile)), snapshot(open(options.snapshotFile))
    {
    }

    void commit()
    {
        for (auto* file : { wav.get(), state.get(), snapshot.get() })
            if (file != nullptr)
                file->commit();
    }

    // A default-constructed File means this output wasn't requested, so it gets no file.
    static std::unique_ptr<AtomicOutputFile> open(const juce::File& file)
    {
        return file == juce::File() ? nullptr : std::make_unique<AtomicOutputFile>(file);
    }
};

struct RenderSummary
{
    RenderReport report;
    LevelMeter meter;
    double wallSeconds = 0.0;
};

// The demo uses the tempo option or the demo's own tempo, held constant throughout.
MidiSong loadSong(const RenderOptions& options)
{
    if (!options.demo)
        return readMidiSong(options.midiFile, options.tempo);
    const double tempo = options.tempo.value_or(demoPhraseTempo);
    return { makeDemoPhrase(tempo), TempoMap(tempo) };
}

RenderSettings settingsFor(const RenderOptions& options, const TempoMap& tempoMap)
{
    RenderSettings settings;
    settings.tempoMap = tempoMap;
    settings.sampleRate = options.sampleRate;
    settings.blockSize = options.blockSize;
    settings.maxSeconds = options.maxSeconds;
    settings.seed = options.seed;
    return settings;
}

RenderSummary render(NuboAudioProcessor& processor, const MidiSong& song, const RenderOptions& options,
                     AtomicOutputFile& file, ToolConsole& console)
{
    const int channels = processor.getTotalNumOutputChannels();
    WavFileOutput wav(file, options.sampleRate, channels, options.bitsPerSample);
    RenderSummary summary;
    ProgressBar progressBar(console.err, console.errIsTerminal && !options.quiet);

    const double startMs = juce::Time::getMillisecondCounterHiRes();
    // Each rendered piece is metered and then written, so the meter sees exactly the audio in the
    // WAV file.
    summary.report = renderPerformance(
        processor, song.performance, settingsFor(options, song.tempoMap),
        [&](const juce::AudioBuffer<float>& audio, int numFrames)
        {
            summary.meter.add(audio, numFrames);
            wav.write(audio, numFrames);
        },
        [&](double done, double expected) { progressBar.update(done, expected); }, console.cancel);
    summary.wallSeconds = (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;

    // The bar is erased before the WAV is closed and before any report lines, so they don't share
    // its line.
    progressBar.clear();
    wav.close();
    return summary;
}

juce::String decibelText(double decibels)
{
    return std::isfinite(decibels) ? juce::String(decibels, 1) + " dBFS" : juce::String("-inf dBFS");
}

void reportRender(const RenderSummary& summary, const RenderOptions& options, ToolConsole& console)
{
    // The length comes from the frames actually rendered, not from the song's length.
    const double seconds = static_cast<double>(summary.report.frames) / options.sampleRate;
    if (summary.report.reachedLimit)
        console.err << "nubo-render: warning: stopped at the limit of " << options.maxSeconds
                    << " s before the sound had died away (--max-length)\n";
    // A linear peak above 1.0 is over full scale. This warning, like the limit warning, is printed
    // even with --quiet.
    if (summary.meter.getPeak() > 1.0f)
        console.err << "nubo-render: warning: the output goes over full scale (peak "
                    << decibelText(summary.meter.getPeakDecibels()) << "); lower outputLevel to avoid clipping\n";
    if (options.quiet)
        return;

    // 32 bits means the float format; any other size is integer.
    const auto format =
        options.bitsPerSample == 32 ? juce::String("32-bit float") : juce::String(options.bitsPerSample) + "-bit";
    // The wall time is clamped to avoid dividing by zero; for example, 10 s rendered in 2 s
    // reports 5.0x.
    const double speed = seconds / std::max(summary.wallSeconds, 1.0e-6);
    console.out << options.output.getFullPathName() << ": " << juce::String(seconds, 2) << " s, "
                << juce::String(juce::roundToInt(options.sampleRate)) << " Hz " << format << ", peak "
                << decibelText(summary.meter.getPeakDecibels()) << ", RMS "
                << decibelText(summary.meter.getRmsDecibels()) << ", " << juce::String(speed, 1) << "x real time\n";
}

void writeState(NuboAudioProcessor& processor, AtomicOutputFile& file)
{
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    file.getStream().write(state.getData(), state.getSize());
}

void writeSnapshot(NuboAudioProcessor& processor, const RenderOptions& options, AtomicOutputFile& file)
{
    const auto image =
        snapshotEditor(processor, options.snapshotScale.value_or(defaultSnapshotScale), options.snapshotBrowser);
    writePng(image, file.getStream(), options.snapshotFile);
}

void run(const RenderOptions& options, ToolConsole& console)
{
    if (options.showHelp)
    {
        console.out << usageText();
        return;
    }
    if (options.showVersion)
    {
        console.out << "nubo-render " << JucePlugin_VersionString << "\n";
        return;
    }

    NuboAudioProcessor processor;
    processor.programChange.setOn(options.programChange); // renders never depend on the user's settings
    // The listings print before the preset and overrides are applied, so they describe the
    // starting processor, and they don't end the run.
    if (options.listParameters)
        console.out << describeParameters(processor);
    if (options.listPresets)
        console.out << describePresets(processor);

    // The preset goes first so that the overrides apply on top of it; in the reverse order,
    // loading the preset would replace them.
    selectPreset(processor, options.preset);
    applyParameterOverrides(processor, options.overrides);
    loadTuningFiles(processor, options.scaleFile, options.keyboardMapFile);
    applyMpeOptions(processor, options.mpe, options.bendRange);
    applyControllerMappings(processor, options.controllerMappings);
    applyTempoOptions(processor, options.arpeggiator, options.lfoSync);
    // The song is loaded only when a render is wanted; otherwise it stays empty.
    const auto song = options.wantsRender() ? loadSong(options) : MidiSong{};

    // The files are opened after configuration, and the state is written before rendering, so it
    // holds the configured state as it was before any audio ran.
    Outputs outputs(options);
    if (outputs.state != nullptr)
        writeState(processor, *outputs.state);

    std::optional<RenderSummary> summary;
    if (outputs.wav != nullptr)
        summary = render(processor, song, options, *outputs.wav, console);
    if (outputs.snapshot != nullptr)
        writeSnapshot(processor, options, *outputs.snapshot);

    // Commit is reached only after every requested file was written, and the summary prints after
    // it, so a summary always refers to committed files.
    outputs.commit();
    if (summary)
        reportRender(*summary, options, console);
}
} // namespace

int runRenderTool(const juce::StringArray& arguments, ToolConsole& console)
{
    try
    {
        run(parseCommandLine(arguments), console);
        return static_cast<int>(ExitCode::success);
    }
    catch (const ToolError& error)
    {
        console.err << "nubo-render: " << error.what() << "\n";
        return static_cast<int>(error.code);
    }
}
