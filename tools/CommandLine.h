#pragma once

#include "playback/Arpeggiator.h"
#include "playback/NoteValue.h"

#include <juce_core/juce_core.h>

#include <optional>

// Everything nubo-render was asked to do, as parsed from its arguments. Values are
// checked for form and range here; names of presets and parameters are checked
// against the processor when they are applied.
struct RenderOptions
{
    juce::File midiFile;
    bool demo = false;
    juce::File output;

    juce::String preset;
    juce::StringArray overrides;          // "id=value", in command-line order
    juce::StringArray controllerMappings; // "CC=parameterId", in command-line order
    juce::File scaleFile;                 // Scala .scl, none by default
    juce::File keyboardMapFile;           // Scala .kbm, none by default
    bool mpe = false;                     // the lower MPE zone of 15 channels
    std::optional<double> bendRange;      // semitones: the master pitch-bend range
    bool programChange = false;           // MIDI program changes select sounds
    std::optional<double> tempo;          // BPM of --demo or of a file without a tempo map
    ArpeggiatorSettings arpeggiator;      // on with --arp
    std::optional<NoteValue> lfoSync;     // one LFO cycle

    double sampleRate = 48000.0;
    int bitsPerSample = 24; // 16, 24, or 32 for float
    int blockSize = 512;
    double maxSeconds = 600.0;
    juce::int64 seed = 1;

    juce::File stateFile;
    juce::File snapshotFile;
    std::optional<float> snapshotScale;
    bool snapshotBrowser = false;

    bool listPresets = false;
    bool listParameters = false;
    bool showHelp = false;
    bool showVersion = false;
    bool quiet = false;

    bool wantsRender() const { return demo || midiFile != juce::File(); }
};

// Parses the arguments (without the program name); relative paths are resolved
// against the current folder. Throws ToolError (usage) on anything it can't accept.
RenderOptions parseCommandLine(const juce::StringArray& arguments);

juce::String usageText();
