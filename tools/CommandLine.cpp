/*
 * Turns the tool's argument list into RenderOptions in one pass. ArgumentReader splits each
 * argument and hands out option values, and a chain of comparisons in parseCommandLine stores each
 * value after a range or form check. checkConsistency then rejects combinations that don't fit
 * together. Every failure throws ToolError with the usage exit code and a message naming the
 * option, so parsing stops at the first problem. usageText holds the help text whose ranges these
 * checks follow.
 */
#include "tools/CommandLine.h"

#include "parameters/NumberText.h"
#include "playback/SongClock.h"
#include "tools/ToolError.h"

#include <utility>

namespace
{
// Bounds for -r, --block-size and --scale; the help text states the same numbers, so a change
// belongs in both places.
constexpr int minSampleRate = 44100;
constexpr int maxSampleRate = 192000;
constexpr int maxBlockSize = 8192;
constexpr float minScale = 0.25f;
constexpr float maxScale = 4.0f;

// Marked noreturn, so the value-returning helpers need no return after calling it.
[[noreturn]] void failUsage(const juce::String& message)
{
    throw ToolError(ExitCode::usage, message);
}

// Parses with parseNumber and accepts both bounds. For example, --max-length 0 fails because 0
// lies below 0.001, and the message quotes the text as typed along with the bounds and unit.
double numberInRange(const juce::String& option, const juce::String& text, double low, double high,
                     const juce::String& unit)
{
    const auto value = parseNumber(text);
    if (!value)
        failUsage(option + ": '" + text + "' is not a number");
    if (*value < low || *value > high)
        failUsage(option + ": " + text + " is out of range (" + formatNumber(low) + " to " + formatNumber(high) +
                  (unit.isEmpty() ? "" : " " + unit) + ")");
    return *value;
}

// Same checks as numberInRange, but for whole numbers; the cast to int can't overflow because the
// value already lies between two int bounds.
int integerInRange(const juce::String& option, const juce::String& text, int low, int high, const juce::String& unit)
{
    const auto value = parseInteger(text);
    if (!value)
        failUsage(option + ": '" + text + "' is not a whole number");
    if (*value < low || *value > high)
        failUsage(option + ": " + text + " is out of range (" + juce::String(low) + " to " + juce::String(high) +
                  (unit.isEmpty() ? "" : " " + unit) + ")");
    return static_cast<int>(*value);
}

int bitsPerSample(const juce::String& text)
{
    const auto value = parseInteger(text);
    // Only 16, 24 and 32 pass, and the message tells the user that 32 means float samples.
    if (!value || (*value != 16 && *value != 24 && *value != 32))
        failUsage("--bits: " + text + " is not one of 16, 24 or 32 (float)");
    return static_cast<int>(*value);
}

juce::File fileArgument(const juce::String& text)
{
    // getChildFile resolves a relative path against the working directory and keeps an absolute
    // one as given.
    return juce::File::getCurrentWorkingDirectory().getChildFile(text);
}

juce::String overrideArgument(const juce::String& text)
{
    // Needs an '=' with a non-blank id before it. The value after '=' may be empty and the id is
    // not looked up here, so 'x=' passes, and the whole text is kept untrimmed.
    if (!text.containsChar('=') || text.upToFirstOccurrenceOf("=", false, false).trim().isEmpty())
        failUsage("--set: '" + text + "' is not of the form id=value");
    return text;
}

juce::String mappingArgument(const juce::String& text)
{
    // Without an '=', the left side is the whole text and the right side is empty, so 'x' fails.
    // Neither side is checked as a controller number or a parameter id here.
    if (text.upToFirstOccurrenceOf("=", false, false).trim().isEmpty() ||
        text.fromFirstOccurrenceOf("=", false, false).trim().isEmpty())
        failUsage("--map-cc: '" + text + "' is not of the form CC=parameterId");
    return text;
}

ArpPattern::Mode arpMode(const juce::String& text)
{
    static const std::pair<const char*, ArpPattern::Mode> modes[] = {
        { "up", ArpPattern::Mode::up },           { "down", ArpPattern::Mode::down },
        { "updown", ArpPattern::Mode::upDown },   { "downup", ArpPattern::Mode::downUp },
        { "played", ArpPattern::Mode::asPlayed }, { "random", ArpPattern::Mode::random },
    };
    // Names match without regard to case, so 'UpDown' gives upDown.
    for (const auto& [name, mode] : modes)
        if (text.equalsIgnoreCase(name))
            return mode;
    // Reached only when no name matched.
    failUsage("--arp: '" + text + "' is not one of up, down, updown, downup, played or random");
}

// "1/8", "1/8." (dotted) or "1/8t" (triplet), from `slowest` to a thirty-second triplet.
NoteValue noteValueArgument(const juce::String& option, const juce::String& text, NoteValue slowest)
{
    const auto value = NoteValue::parse(text.toStdString());
    // Rejects text that NoteValue::parse can't read and any index below slowest's. --lfo-sync
    // passes index 0, so there only parsing can fail.
    if (!value || value->index() < slowest.index())
        failUsage(option + ": '" + text + "' is not a note value from " + NoteValue(slowest.base()).text() +
                  " to 1/32 (add . for dotted, t for triplet)");
    return *value;
}

// The options that set the arpeggiator up, which --arp turns on.
bool isArpeggiatorDetail(const juce::String& option)
{
    // parseCommandLine records the first of these it sees, so checkConsistency can name it when
    // --arp is missing.
    return juce::StringArray{ "--arp-rate", "--arp-octaves", "--arp-gate", "--latch" }.contains(option);
}

// Walks the arguments; options take their value from the next argument or after '='.
class ArgumentReader
{
public:
    // Keeps a reference to the array, so the arguments must outlive the reader.
    explicit ArgumentReader(const juce::StringArray& args) : arguments(args) {}

    bool atEnd() const { return index >= arguments.size(); }

    // Clears any '=' value left from the previous option, so it can't carry over. For example,
    // '--tempo=120' returns '--tempo' and keeps '120' for valueFor. Only arguments that start with
    // '--' are split, so '-o=x' stays whole and later fails as an unknown option.
    juce::String next()
    {
        pendingValue.reset();
        auto argument = arguments[index++];
        if (argument.startsWith("--") && argument.containsChar('='))
        {
            pendingValue = argument.fromFirstOccurrenceOf("=", false, false);
            argument = argument.upToFirstOccurrenceOf("=", false, false);
        }
        return argument;
    }

    // Prefers the '=' value. Otherwise it takes the next argument whatever it looks like, so in
    // '-o --demo' the output file is named '--demo'.
    juce::String valueFor(const juce::String& option)
    {
        // std::exchange empties pendingValue, so the value is used once.
        if (pendingValue)
            return *std::exchange(pendingValue, std::nullopt);
        if (atEnd())
            failUsage(option + " needs a value");
        return arguments[index++];
    }

    // Fails only on an '=' value; an argument that follows is left for the next call to next().
    void expectNoValue(const juce::String& option) const
    {
        if (pendingValue)
            failUsage(option + " takes no value");
    }

private:
    const juce::StringArray& arguments;
    int index = 0;
    std::optional<juce::String> pendingValue;
};

// `arpOption` is the first option given that sets the arpeggiator up, empty for none.
void checkConsistency(const RenderOptions& options, bool outputGiven, const juce::String& arpOption)
{
    // Help and version skip every combination check. Values read earlier have already been
    // range-checked, so '--help --bits 7' still fails.
    if (options.showHelp || options.showVersion)
        return;
    if (options.demo && options.midiFile != juce::File())
        failUsage("give either a MIDI file or --demo, not both");
    // A render and -o must come together; either one without the other fails.
    if (options.wantsRender() && !outputGiven)
        failUsage("no output file: add -o FILE.wav");
    if (outputGiven && !options.wantsRender())
        failUsage("no input: give a MIDI file or --demo");
    // snapshotFile stays the default juce::File() until --snapshot sets it, which is how --scale
    // and --browser tell it is missing.
    if (options.snapshotScale && options.snapshotFile == juce::File())
        failUsage("--scale applies to --snapshot only");
    // The reading check allows up to 96, and this narrows it to 24 unless --mpe is present in
    // either order. For example, '--bend-range 48' fails alone but passes with --mpe.
    if (options.bendRange && *options.bendRange > 24.0 && !options.mpe)
        failUsage("--bend-range: " + formatNumber(*options.bendRange) +
                  " is out of range (0 to 24 semitones; up to 96 with --mpe)");
    if (options.snapshotBrowser && options.snapshotFile == juce::File())
        failUsage("--browser applies to --snapshot only");
    if (arpOption.isNotEmpty() && !options.arpeggiator.on)
        failUsage(arpOption + " applies with --arp only");
    if (options.tempo && !options.wantsRender())
        failUsage("--tempo applies to a MIDI file or --demo only");
    // At least one action is needed: a render, a listing, a state file or a snapshot.
    const bool anything = options.wantsRender() || options.listPresets || options.listParameters ||
                          options.stateFile != juce::File() || options.snapshotFile != juce::File();
    if (!anything)
        failUsage("nothing to do: give a MIDI file or --demo with -o FILE.wav (see --help)");
}

// The options that take no value and switch one thing on.
bool RenderOptions::*flagOption(const juce::String& option)
{
    // Returns a pointer to the bool member a flag sets, or nullptr for any other option, which
    // parseCommandLine's else-if tests. -q and --quiet share one member, and --latch is handled
    // apart because it sets a field of arpeggiator.
    static const std::pair<const char*, bool RenderOptions::*> flags[] = {
        { "--program-change", &RenderOptions::programChange },
        { "--browser", &RenderOptions::snapshotBrowser },
        { "--demo", &RenderOptions::demo },
        { "--mpe", &RenderOptions::mpe },
        { "--list-presets", &RenderOptions::listPresets },
        { "--list-parameters", &RenderOptions::listParameters },
        { "-q", &RenderOptions::quiet },
        { "--quiet", &RenderOptions::quiet },
    };
    for (const auto& [name, member] : flags)
        if (option == name)
            return member;
    return nullptr;
}
} // namespace

// Reads the arguments left to right. A repeated single-value option keeps its last value, while
// --set and --map-cc add one entry each time. An argument that doesn't start with '-' is the MIDI
// file, and a second such argument fails.
RenderOptions parseCommandLine(const juce::StringArray& arguments)
{
    RenderOptions options;
    bool outputGiven = false;
    juce::String arpOption;
    ArgumentReader reader(arguments);

    while (!reader.atEnd())
    {
        const auto option = reader.next();
        // Only the first arpeggiator detail is kept, so the error names that one.
        if (arpOption.isEmpty() && isArpeggiatorDetail(option))
            arpOption = option;
        if (option == "-o" || option == "--output")
        {
            options.output = fileArgument(reader.valueFor(option));
            // Tracked apart from options.output so that checkConsistency knows whether -o appeared
            // at all.
            outputGiven = true;
        }
        else if (option == "-p" || option == "--preset")
            options.preset = reader.valueFor(option);
        else if (option == "-s" || option == "--set")
            options.overrides.add(overrideArgument(reader.valueFor(option)));
        else if (option == "--scl")
            options.scaleFile = fileArgument(reader.valueFor(option));
        else if (option == "--kbm")
            options.keyboardMapFile = fileArgument(reader.valueFor(option));
        else if (option == "--bend-range")
            options.bendRange = numberInRange(option, reader.valueFor(option), 0.0, 96.0, "semitones");
        else if (option == "--map-cc")
            options.controllerMappings.add(mappingArgument(reader.valueFor(option)));
        else if (option == "-r" || option == "--sample-rate")
            options.sampleRate = integerInRange(option, reader.valueFor(option), minSampleRate, maxSampleRate, "Hz");
        else if (option == "-b" || option == "--bits")
            options.bitsPerSample = bitsPerSample(reader.valueFor(option));
        else if (option == "--block-size")
            options.blockSize = integerInRange(option, reader.valueFor(option), 1, maxBlockSize, "samples");
        else if (option == "--max-length")
            options.maxSeconds = numberInRange(option, reader.valueFor(option), 0.001, 3600.0, "s");
        else if (option == "--seed")
        {
            const auto text = reader.valueFor(option);
            // Any whole number parseInteger accepts; the seed has no range check.
            const auto seed = parseInteger(text);
            if (!seed)
                failUsage("--seed: '" + text + "' is not a whole number");
            options.seed = *seed;
        }
        else if (option == "--save-state")
            options.stateFile = fileArgument(reader.valueFor(option));
        else if (option == "--snapshot")
            options.snapshotFile = fileArgument(reader.valueFor(option));
        else if (option == "--scale")
            options.snapshotScale =
                static_cast<float>(numberInRange(option, reader.valueFor(option), minScale, maxScale, ""));
        else if (option == "--tempo")
            options.tempo =
                numberInRange(option, reader.valueFor(option), SongClock::minTempo, SongClock::maxTempo, "BPM");
        else if (option == "--lfo-sync")
            options.lfoSync = noteValueArgument(option, reader.valueFor(option), NoteValue::fromIndex(0));
        else if (option == "--arp")
        {
            // --arp both picks the mode and turns the arpeggiator on. The detail options only set
            // values, and checkConsistency rejects them when --arp is absent.
            options.arpeggiator.mode = arpMode(reader.valueFor(option));
            options.arpeggiator.on = true;
        }
        else if (option == "--arp-rate")
            options.arpeggiator.rate =
                noteValueArgument(option, reader.valueFor(option), ArpeggiatorSettings::slowestRate);
        else if (option == "--arp-octaves")
            options.arpeggiator.octaves =
                integerInRange(option, reader.valueFor(option), 1, ArpeggiatorSettings::maxOctaves, "");
        else if (option == "--arp-gate")
            options.arpeggiator.gate = static_cast<float>(numberInRange(
                option, reader.valueFor(option), ArpeggiatorSettings::minGate, ArpeggiatorSettings::maxGate, "%"));
        else if (option == "--latch")
        {
            // --latch takes no value, so it never consumes the next argument; an '=value' fails.
            reader.expectNoValue(option);
            options.arpeggiator.latch = true;
        }
        else if (const auto flag = flagOption(option))
        {
            // Like --latch, table flags reject an '=value' and leave the next argument for the
            // loop.
            reader.expectNoValue(option);
            options.*flag = true;
        }
        else if (option == "-h" || option == "--help")
            options.showHelp = true;
        else if (option == "--version")
            options.showVersion = true;
        else if (option.startsWith("-"))
            failUsage("unknown option '" + option + "' (see --help)");
        else if (options.midiFile != juce::File())
            failUsage("more than one MIDI file: '" + option + "'");
        else
            options.midiFile = fileArgument(option);
    }

    // Runs once after every argument is read, so rules that pair options, such as --bend-range
    // with --mpe, see the full set whatever their order.
    checkConsistency(options, outputGiven, arpOption);
    return options;
}

juce::String usageText()
{
    // The ranges stated here for --sample-rate, --block-size, --scale, --bits and --bend-range are
    // the ones this file checks, so edits belong in both places.
    return R"(Usage: nubo-render [options] (MIDI-FILE | --demo) -o OUTPUT.wav
       nubo-render --list-presets | --list-parameters
       nubo-render [sound options] --save-state FILE | --snapshot FILE.png [--scale S] [--browser]

Plays a MIDI file, or the built-in demo phrase, through Nubo and writes a WAV file.
The render runs offline and ends once the last note's release has died away.

Input:
  MIDI-FILE                a Standard MIDI File, format 0 or 1; all channels play
  --demo                   the built-in demo phrase: chords, bass line, lead (about 20 s)

Sound:
  -p, --preset PRESET      a preset by name or number (see --list-presets), a user
                           preset file (.preset) or a saved plug-in state file
  -s, --set ID=VALUE       set a parameter in its own units; a choice by index or
                           name (see --list-parameters); may be repeated
      --scl FILE.scl       play in the tuning of a Scala scale file
      --kbm FILE.kbm       place the scale on the keys with a Scala keyboard mapping
      --mpe                play MPE: the lower zone, channel 1 the master and 2 to 16
                           the notes' own (as if the file began with a configuration
                           message); a file's own configuration message also works
      --bend-range N       the pitch-bend range in semitones, 0 to 24 (96 with --mpe),
                           for files that do not set it with RPN 0 (default 2)
      --map-cc CC=ID       let MIDI controller CC (0 to 119 except the fixed 1, 6, 7, 38,
                           64, 71, 74, 75 and 98 to 101) move parameter ID, as MIDI learn
                           does; may be repeated; --save-state keeps the mappings
      --program-change     let the MIDI file's program changes select sounds: program
                           P after bank select B plays sound 128 B + P + 1 of
                           --list-presets (off by default)

Tempo and arpeggiator:
      --tempo BPM          the tempo, 20 to 999: --demo's (default 108) or that of a MIDI
                           file without a tempo map, whose notes are then timed at it (as
                           if it began with a set-tempo event; default 120); a file with
                           a tempo map of its own plays at that and refuses --tempo
      --lfo-sync VALUE     one LFO cycle lasts this note value, its phase on the song's
                           beats: 4/1, 2/1, 1/1, 1/2, 1/4, 1/8, 1/16 or 1/32, with . for
                           dotted or t for triplet (1/4., 1/8t); off by default
      --arp MODE           play held notes one at a time on the beat: up, down, updown,
                           downup, played (in the order struck) or random
      --arp-rate VALUE     the arpeggiator's step, 1/4 to 1/32, with . or t (default 1/16)
      --arp-octaves N      the octaves the pattern climbs through, 1 to 4 (default 1)
      --arp-gate PERCENT   how much of a step each note sounds, 5 to 100 (default 50;
                           100 is legato)
      --latch              held notes stay in the pattern after the keys are released,
                           until the next chord starts
  (the render plays as a host's transport does, from the song's start; --arp-rate,
  --arp-octaves, --arp-gate and --latch need --arp)

Output:
  -o, --output FILE.wav    the WAV file to write (replaced only when the render succeeds)
  -r, --sample-rate HZ     44100 to 192000 (default 48000)
  -b, --bits N             16, 24 or 32 (32-bit float) (default 24)
      --block-size N       samples per processing block, 1 to 8192 (default 512)
      --max-length S       stop after S seconds at most (default 600)
      --seed N             seed of the noise generator (default 1): equal seeds, equal renders
      --save-state FILE    write the state block the plug-in would save for this sound
      --snapshot FILE.png  draw the editor into a PNG file (needs no display)
      --scale S            snapshot scale, 0.25 to 4 (default 1)
      --browser            the snapshot shows the sound browser open
  -q, --quiet              no progress bar and no summary line

  --list-presets           list the factory, library and user presets, numbered
  --list-parameters        list the parameters: identifier, name, range, default
  -h, --help               show this text
      --version            show the version

Exit codes: 0 done, 2 bad command line, 3 unreadable input file, 4 output not writable,
130 interrupted.
)";
}
