/*
 * Checks the render tool's command-line contract. Each bad argument or bad input file must end the
 * run with one stderr line that begins with the program's prefix, a set exit code, empty stdout
 * and no new file in the work folder. runTool drives runRenderTool in-process with string streams
 * and an optional cancel flag. runProgram instead runs the built executable through the shell and
 * reads its redirected output back from files. Workspace builds a temporary folder of good and
 * broken inputs and records its listing, so each case can compare the folder afterwards. The last
 * test calls parseCommandLine directly to check how the tempo, arpeggiator and LFO-sync options
 * map to settings.
 */
#include "RenderTestSupport.h"

#include "tools/CommandLine.h"
#include "tools/RenderTool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <sys/wait.h>

namespace
{
// Holds the result of one run, whether in-process or as a separate program; runProgram stores -1
// as exitCode when the process did not exit normally.
struct ToolRun
{
    int exitCode;
    std::string out, err;
};

// Runs the tool in-process; "{dir}" in an argument stands for `folder`.
ToolRun runTool(const std::vector<const char*>& arguments, const juce::File& folder,
                const std::atomic<bool>* cancel = nullptr)
{
    // Every "{dir}" in each argument is replaced by the folder's full path, so "{dir}/out.wav"
    // becomes a file inside the workspace.
    juce::StringArray args;
    for (const char* argument : arguments)
        args.add(juce::String(argument).replace("{dir}", folder.getFullPathName()));

    // The two streams are captured apart so the tests can demand that stdout stays empty while
    // stderr holds the message.
    std::ostringstream out, err;
    ToolConsole console{ out, err, false, cancel };
    // The value runRenderTool returns is taken as the exit code unchanged.
    const int code = runRenderTool(args, console);
    return { code, out.str(), err.str() };
}

// A folder with the inputs the bad-input cases need.
struct Workspace
{
    // Only its unique name is used here; the constructor makes a directory at that path and the
    // destructor removes it with its contents.
    juce::TemporaryFile folderName;
    // This must stay declared after folderName, because members are initialised in declaration
    // order and it reads folderName's file.
    juce::File folder = folderName.getFile();

    Workspace()
    {
        folder.createDirectory();
        juce::MemoryBlock notes;
        // These are the valid fixture's bytes; the truncated and format-2 variants below are
        // derived from them.
        notesFixture().loadFileAsData(notes);

        // Plain text under a .mid name, which must be rejected as not a Standard MIDI File.
        folder.getChildFile("text.mid").replaceWithText("not music");
        // The same bytes minus the last 10, so the header still reads but the track data ends
        // early.
        folder.getChildFile("truncated.mid").replaceWithData(notes.getData(), notes.getSize() - 10);
        auto format2 = notes;
        // In a Standard MIDI File the 16-bit format field sits big-endian at bytes 8 and 9, after
        // "MThd" and the header length. Writing 2 to byte 9 therefore makes the file format 2 and
        // leaves every other byte as it was.
        format2[9] = 2;
        folder.getChildFile("format2.mid").replaceWithData(format2.getData(), format2.getSize());
        // A valid file with one controller event and no note, for the "holds no notes" case.
        writeControllerOnlyFile(folder.getChildFile("silent.mid"));
        folder.getChildFile("garbage.preset").replaceWithText("\x01\x02 nothing");
        // Well-formed XML whose root element is <Settings>, so it fails on the root name rather
        // than on parsing.
        folder.getChildFile("other.preset").replaceWithText("<Settings volume=\"3\"/>");
        // A scale whose third line holds the ratio 0/1; the tool must reject it and name that
        // line.
        folder.getChildFile("bad.scl").replaceWithText("bad\n1\n0/1\n");
        // The untouched fixture is used where a valid file is needed, such as the case where
        // --tempo conflicts with the file's own tempo map.
        notesFixture().copyFileTo(folder.getChildFile("notes.mid"));
        // Taken once every input exists; later listings are compared with this one to show that a
        // run left no output, partial or temporary file behind.
        inputs = listFolder();
    }

    // Writes one track at 480 ticks per quarter with a single controller 1 event at time 0; the
    // stream flushes and closes when it leaves scope.
    static void writeControllerOnlyFile(const juce::File& file)
    {
        juce::MidiMessageSequence track;
        track.addEvent(juce::MidiMessage::controllerEvent(1, 1, 64), 0.0);
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote(480);
        midi.addTrack(track);
        juce::FileOutputStream stream(file);
        midi.writeTo(stream);
    }

    // Lists the names of files and folders directly inside the folder, not recursively. The sort
    // is case-sensitive, so two listings compare equal whatever order the directory returns.
    juce::StringArray listFolder() const
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFilesAndDirectories))
            names.add(entry.getFile().getFileName());
        names.sort(false);
        return names;
    }

    // The deletion must be recursive because the folder holds the fixtures and anything a run
    // might write.
    ~Workspace() { folder.deleteRecursively(); }

    juce::StringArray inputs;
};

// One refused command line: its arguments before "{dir}" replacement, the exit code it must end
// with, and a substring its stderr line must contain.
struct BadInput
{
    std::vector<const char*> arguments;
    int exitCode;
    const char* message;
};
} // namespace

TEST(CommandLine, BadInputEndsWithOneLineAnExitCodeAndNoOutputFile)
{
    // The exit codes group the failures: 2 for bad options or values, 3 for input files that are
    // missing or can't be read, and 4 for outputs that can't be written. Some messages are matched
    // only by a prefix, such as "format 2" or "'1/64' is not".
    const std::vector<BadInput> cases{
        { { "--demo", "-o", "{dir}/out.wav", "--wobble" }, 2, "unknown option '--wobble' (see --help)" },
        { { "--demo" }, 2, "no output file: add -o FILE.wav" },
        { { "-o", "{dir}/out.wav" }, 2, "no input: give a MIDI file or --demo" },
        { { "--demo", "-o", "{dir}/out.wav", "-p", "Nonexistent" }, 2, "unknown preset 'Nonexistent'" },
        { { "--demo", "-o", "{dir}/out.wav", "-s", "cutoff=3" }, 2, "unknown parameter 'cutoff'" },
        { { "--demo", "-o", "{dir}/out.wav", "-s", "filterReso=101" },
          2,
          "filterReso: 101 is out of range (0 to 100)" },
        { { "--demo", "-o", "{dir}/out.wav", "-s", "lfoWaveform=Noise" },
          2,
          "lfoWaveform: 'Noise' is not one of Sine, Saw, Square, Triangle or 0 to 3" },
        { { "--demo", "-o", "{dir}/out.wav", "-s", "polyMode=2" }, 2, "polyMode: 2 is out of range" },
        { { "--demo", "-o", "{dir}/out.wav", "-s", "filterFreq=loud" }, 2, "filterFreq: 'loud' is not a number" },
        { { "--demo", "-o", "{dir}/out.wav", "-s", "filterFreq=0x10" }, 2, "filterFreq: '0x10' is not a number" },
        { { "--demo", "-o", "{dir}/out.wav", "-s", "filterFreq=1e4294967297" },
          2,
          "filterFreq: 1e4294967297 is out of range (0 to 100)" },
        { { "--demo", "-o", "{dir}/out.wav", "--save-state", "{dir}/sound.state", "--map-cc", "7=noise" },
          2,
          "--map-cc: controller 7 has a fixed meaning and can't be mapped" },
        { { "--demo", "-o", "{dir}/out.wav", "--map-cc", "120=noise" },
          2,
          "--map-cc: controller 120 is out of range (0 to 119)" },
        { { "--demo", "-o", "{dir}/out.wav", "--map-cc", "-1=noise" }, 2, "--map-cc: controller -1 is out of range" },
        { { "--demo", "-o", "{dir}/out.wav", "--map-cc", "cc20=noise" },
          2,
          "--map-cc: 'cc20' is not a controller number" },
        { { "--demo", "-o", "{dir}/out.wav", "--save-state", "{dir}/sound.state", "--map-cc", "20=cutoff" },
          2,
          "unknown parameter 'cutoff'" },
        { { "--demo", "-o", "{dir}/out.wav", "--map-cc", "20" },
          2,
          "--map-cc: '20' is not of the form CC=parameterId" },
        { { "--demo", "-o", "{dir}/out.wav", "--sample-rate", "32000" },
          2,
          "--sample-rate: 32000 is out of range (44100 to 192000 Hz)" },
        { { "--demo", "-o", "{dir}/out.wav", "-b", "20" }, 2, "--bits: 20 is not one of 16, 24 or 32" },
        { { "--snapshot", "{dir}/editor.png", "--scale", "0" }, 2, "--scale: 0 is out of range (0.25 to 4)" },
        { { "--demo", "-o", "{dir}/out.wav", "--bend-range", "wide" }, 2, "--bend-range: 'wide' is not a number" },
        { { "--demo", "-o", "{dir}/out.wav", "--mpe", "--bend-range", "97" },
          2,
          "--bend-range: 97 is out of range (0 to 96 semitones)" },
        { { "--demo", "-o", "{dir}/out.wav", "--bend-range", "30" },
          2,
          "--bend-range: 30 is out of range (0 to 24 semitones; up to 96 with --mpe)" },
        { { "--demo", "-o", "{dir}/out.wav", "--tempo", "19.9" }, 2, "--tempo: 19.9 is out of range (20 to 999 BPM)" },
        { { "--demo", "-o", "{dir}/out.wav", "--tempo", "fast" }, 2, "--tempo: 'fast' is not a number" },
        { { "{dir}/notes.mid", "-o", "{dir}/out.wav", "--tempo", "100" },
          2,
          "notes.mid has a tempo map of its own; --tempo is for files without one" },
        { { "--save-state", "{dir}/sound.state", "--tempo", "100" },
          2,
          "--tempo applies to a MIDI file or --demo only" },
        { { "--demo", "-o", "{dir}/out.wav", "--arp", "sideways" },
          2,
          "--arp: 'sideways' is not one of up, down, updown, downup, played or random" },
        { { "--demo", "-o", "{dir}/out.wav", "--arp", "up", "--arp-rate", "1/2" },
          2,
          "--arp-rate: '1/2' is not a note value from 1/4 to 1/32 (add . for dotted, t for triplet)" },
        { { "--demo", "-o", "{dir}/out.wav", "--arp", "up", "--arp-rate", "1/64" }, 2, "--arp-rate: '1/64' is not" },
        { { "--demo", "-o", "{dir}/out.wav", "--arp", "up", "--arp-octaves", "5" },
          2,
          "--arp-octaves: 5 is out of range (1 to 4)" },
        { { "--demo", "-o", "{dir}/out.wav", "--arp", "up", "--arp-octaves", "1.5" },
          2,
          "--arp-octaves: '1.5' is not a whole number" },
        { { "--demo", "-o", "{dir}/out.wav", "--arp", "up", "--arp-gate", "4" },
          2,
          "--arp-gate: 4 is out of range (5 to 100 %)" },
        { { "--demo", "-o", "{dir}/out.wav", "--arp-gate", "50" }, 2, "--arp-gate applies with --arp only" },
        { { "--demo", "-o", "{dir}/out.wav", "--latch" }, 2, "--latch applies with --arp only" },
        { { "--demo", "-o", "{dir}/out.wav", "--arp", "up", "--latch=yes" }, 2, "--latch takes no value" },
        { { "--demo", "-o", "{dir}/out.wav", "--lfo-sync", "1/3" },
          2,
          "--lfo-sync: '1/3' is not a note value from 4/1 to 1/32 (add . for dotted, t for triplet)" },
        { { "--demo", "-o", "{dir}/out.wav", "--lfo-sync", "8/1" }, 2, "--lfo-sync: '8/1' is not" },
        { { "{dir}/missing.mid", "-o", "{dir}/out.wav" }, 3, "missing.mid: no such file" },
        { { "{dir}/text.mid", "-o", "{dir}/out.wav" }, 3, "text.mid: not a Standard MIDI File" },
        { { "{dir}/truncated.mid", "-o", "{dir}/out.wav" }, 3, "truncated.mid: damaged or truncated MIDI file" },
        { { "{dir}/format2.mid", "-o", "{dir}/out.wav" }, 3, "format 2" },
        { { "{dir}/silent.mid", "-o", "{dir}/out.wav" }, 3, "silent.mid: holds no notes" },
        { { "--demo", "-o", "{dir}/out.wav", "-p", "{dir}/garbage.preset" },
          3,
          "neither a Nubo preset nor a saved Nubo state" },
        { { "--demo", "-o", "{dir}/out.wav", "-p", "{dir}/other.preset" },
          3,
          "not a Nubo preset: its root element is <Settings>, not <Parameters>" },
        { { "--demo", "-o", "{dir}/out.wav", "--scl", "{dir}/bad.scl" },
          3,
          "bad.scl: line 3: the ratio '0/1' is not above zero" },
        { { "--demo", "-o", "{dir}/out.wav", "--kbm", "{dir}/missing.kbm" }, 3, "missing.kbm: no such file" },
        { { "--demo", "-o", "{dir}/no/such/folder/out.wav" }, 4, "/no/such/folder does not exist" },
        { { "--demo", "-o", "{dir}" }, 4, "is a folder" },
        // Every output is checked before the render: one that can't be written stops them all.
        { { "--demo", "-o", "{dir}/out.wav", "--snapshot", "{dir}/missing/editor.png" }, 4, "does not exist" },
    };

    // One workspace serves every case, which works only because each case must leave the folder as
    // it found it; a stray file would also fail every later case.
    const Workspace workspace;
    for (const auto& bad : cases)
    {
        const auto run = runTool(bad.arguments, workspace.folder);
        // The description uses the arguments as written, with "{dir}" left in, so failure reports
        // read the same on any machine.
        const auto description = juce::StringArray(bad.arguments.data(), static_cast<int>(bad.arguments.size()))
                                     .joinIntoString(" ")
                                     .toStdString();

        EXPECT_EQ(run.exitCode, bad.exitCode) << description;
        EXPECT_NE(run.err.find(bad.message), std::string::npos) << description << "\n" << run.err;
        // rfind from position 0 can only match at the start, so this checks that stderr begins
        // with the program's prefix.
        EXPECT_EQ(run.err.rfind("nubo-render: ", 0), 0u) << description;
        // Exactly one newline means the whole error is one line, with nothing such as usage text
        // after it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << description << "\n" << run.err;
        EXPECT_TRUE(run.out.empty()) << description;
        EXPECT_EQ(workspace.listFolder(), workspace.inputs) << description;
    }
}

TEST(CommandLine, AnInterruptedRenderLeavesNoFile)
{
    const Workspace workspace;
    // The flag is set before the run starts, so the tool is already asked to stop the first time
    // it checks it.
    const std::atomic<bool> cancel{ true };
    const auto run =
        runTool({ "--demo", "-o", "{dir}/out.wav", "--save-state", "{dir}/sound.state" }, workspace.folder, &cancel);

    // The folder check below shows that neither out.wav nor sound.state survives the interrupted
    // run.
    EXPECT_EQ(run.exitCode, 130);
    EXPECT_EQ(run.err, "nubo-render: interrupted\n");
    EXPECT_EQ(workspace.listFolder(), workspace.inputs);
}

namespace
{
// Runs the built program through the shell, its stdout and stderr captured apart.
ToolRun runProgram(const juce::String& arguments, const juce::File& folder, const juce::String& environment = {})
{
    // Both capture files sit in the given folder and are deleted once read.
    const auto out = folder.getChildFile("stdout.txt"), err = folder.getChildFile("stderr.txt");
    // An environment prefix such as "env -u DISPLAY" runs the program with that variable removed;
    // with none, the command just starts with a harmless space. Paths are quoted so folders with
    // spaces still work.
    const auto command = environment + " " + juce::String(NUBO_RENDER_PROGRAM).quoted() + " " + arguments + " >" +
                         out.getFullPathName().quoted() + " 2>" + err.getFullPathName().quoted();
    const int status = std::system(command.toRawUTF8());
    // WEXITSTATUS applies only when the child exited normally; a child ended by a signal yields
    // -1, which fails any exit-code expectation.
    ToolRun run{ WIFEXITED(status) ? WEXITSTATUS(status) : -1, out.loadFileAsString().toStdString(),
                 err.loadFileAsString().toStdString() };
    out.deleteFile();
    err.deleteFile();
    return run;
}
} // namespace

TEST(CommandLine, TheProgramRendersTheDemoAndSumsItUpInOneLine)
{
    const Workspace workspace;
    const auto wav = workspace.folder.getChildFile("demo.wav");
    // A fixed preset, sample rate and bit depth make the summary line and the file header
    // predictable.
    const auto run = runProgram("--demo -p Init -r 44100 -b 16 -o " + wav.getFullPathName().quoted(), workspace.folder);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << "no progress bar when stderr is not a terminal";
    const auto summary = juce::String(run.out);
    EXPECT_TRUE(summary.startsWith(wav.getFullPathName() + ": ")) << run.out;
    EXPECT_TRUE(summary.contains(" s, 44100 Hz 16-bit, peak -")) << run.out;
    EXPECT_TRUE(summary.contains(" dBFS, RMS -")) << run.out;
    EXPECT_TRUE(summary.endsWith("x real time\n")) << run.out;
    // The only newline is the last character, so the summary is exactly one line.
    EXPECT_EQ(summary.indexOfChar('\n'), summary.length() - 1);

    const auto contents = readWav(wav);
    EXPECT_EQ(contents.sampleRate, 44100.0);
    EXPECT_EQ(contents.bitsPerSample, 16u);
    EXPECT_EQ(contents.audio.getNumChannels(), 2);
    // 21 s plus or minus 1 s means between 882000 and 970200 samples at 44100 Hz.
    EXPECT_NEAR(contents.audio.getNumSamples() / 44100.0, 21.0, 1.0);
}

TEST(CommandLine, TheProgramReportsBadInputOnStderr)
{
    const Workspace workspace;
    // 8000 Hz is below the 44100 Hz minimum, so the run must fail on the argument.
    const auto run = runProgram("--demo -o out.wav --sample-rate 8000", workspace.folder);
    EXPECT_EQ(run.exitCode, 2);
    // Only the end of stderr is compared, so anything printed before the last line doesn't fail
    // this check.
    EXPECT_TRUE(
        juce::String(run.err).endsWith("nubo-render: --sample-rate: 8000 is out of range (44100 to 192000 Hz)\n"))
        << run.err;
    EXPECT_TRUE(run.out.empty());
}

TEST(CommandLine, TheSnapshotIsTheEditorAtTheGivenScaleDrawnWithoutADisplay)
{
    const Workspace workspace;
    const auto png = workspace.folder.getChildFile("editor.png");
    // "env -u DISPLAY" removes DISPLAY from the program's environment, so the snapshot must be
    // drawn without a display.
    const auto run = runProgram("--snapshot " + png.getFullPathName().quoted() + " --scale 0.75", workspace.folder,
                                "env -u DISPLAY");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // A fresh processor's editor supplies the unscaled size to compare against.
    NuboAudioProcessor processor;
    const std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    const auto image = juce::ImageFileFormat::loadFrom(png);
    ASSERT_TRUE(image.isValid());
    // The expected size is the editor size times the scale, rounded; a 900 by 600 editor, for
    // example, gives a 675 by 450 image.
    EXPECT_EQ(image.getWidth(), juce::roundToInt(editor->getWidth() * 0.75));
    EXPECT_EQ(image.getHeight(), juce::roundToInt(editor->getHeight() * 0.75));
}

TEST(CommandLine, TempoAndArpeggiatorOptionsTakeEveryValueTheirHelpNames)
{
    // Holds the options appended after the fixed arguments and the settings expected from them; an
    // empty optional means the option was not given.
    struct Case
    {
        std::vector<const char*> options;
        std::optional<double> tempo;
        ArpeggiatorSettings arpeggiator;
        std::optional<NoteValue> lfoSync;
    };
    using Base = NoteValue::Base;
    using Kind = NoteValue::Kind;
    using Mode = ArpPattern::Mode;
    // Builds expected settings with on set to true; cases that give {} expect a default
    // ArpeggiatorSettings, which is compared on its on field only.
    const auto arp = [](Mode mode, NoteValue rate, int octaves, float gate, bool latch)
    { return ArpeggiatorSettings{ true, mode, rate, octaves, gate, latch }; };
    // The rate expected when --arp comes without --arp-rate, together with 1 octave, a 50 % gate
    // and no latch.
    const NoteValue sixteenth{ Base::sixteenth };

    // The cases cover both "--opt value" and "--opt=value" forms and the ends of each range, such
    // as tempo 20 and 999 and gate 5 and 100.
    const std::vector<Case> cases{
        { {}, std::nullopt, {}, std::nullopt },
        { { "--tempo", "20" }, 20.0, {}, std::nullopt },
        { { "--tempo=173.5" }, 173.5, {}, std::nullopt },
        { { "--tempo", "999" }, 999.0, {}, std::nullopt },
        { { "--arp", "up" }, std::nullopt, arp(Mode::up, sixteenth, 1, 50.0f, false), std::nullopt },
        { { "--arp", "down" }, std::nullopt, arp(Mode::down, sixteenth, 1, 50.0f, false), std::nullopt },
        { { "--arp", "updown" }, std::nullopt, arp(Mode::upDown, sixteenth, 1, 50.0f, false), std::nullopt },
        { { "--arp", "downup" }, std::nullopt, arp(Mode::downUp, sixteenth, 1, 50.0f, false), std::nullopt },
        { { "--arp", "played" }, std::nullopt, arp(Mode::asPlayed, sixteenth, 1, 50.0f, false), std::nullopt },
        { { "--arp=random" }, std::nullopt, arp(Mode::random, sixteenth, 1, 50.0f, false), std::nullopt },
        // The details may come before --arp.
        { { "--arp-rate", "1/4.", "--arp-octaves", "4", "--arp-gate", "5", "--latch", "--arp", "up" },
          std::nullopt,
          arp(Mode::up, { Base::quarter, Kind::dotted }, 4, 5.0f, true),
          std::nullopt },
        { { "--arp", "up", "--arp-rate", "1/32t", "--arp-gate", "100", "--arp-octaves", "1" },
          std::nullopt,
          arp(Mode::up, { Base::thirtySecond, Kind::triplet }, 1, 100.0f, false),
          std::nullopt },
        { { "--lfo-sync", "4/1" }, std::nullopt, {}, NoteValue{ Base::fourWholes } },
        { { "--lfo-sync", "1/8t" }, std::nullopt, {}, NoteValue{ Base::eighth, Kind::triplet } },
        { { "--lfo-sync", "1/32." }, std::nullopt, {}, NoteValue{ Base::thirtySecond, Kind::dotted } },
    };
    for (const auto& c : cases)
    {
        // An input and an output are always given so that only the options under test vary; these
        // arguments are only parsed here.
        juce::StringArray arguments{ "--demo", "-o", "out.wav" };
        for (const char* option : c.options)
            arguments.add(option);
        const auto description = arguments.joinIntoString(" ").toStdString();
        const auto options = parseCommandLine(arguments);

        EXPECT_EQ(options.tempo, c.tempo) << description;
        const auto& got = options.arpeggiator;
        const auto& want = c.arpeggiator;
        EXPECT_EQ(got.on, want.on) << description;
        // The other arpeggiator fields are compared only when it should be on; off cases check
        // just the on flag.
        if (want.on)
        {
            EXPECT_EQ(got.mode, want.mode) << description;
            EXPECT_EQ(got.rate, want.rate) << description;
            EXPECT_EQ(got.octaves, want.octaves) << description;
            // The float gate is compared exactly, which suits whole percentages such as 5 and 100.
            EXPECT_EQ(got.gate, want.gate) << description;
            EXPECT_EQ(got.latch, want.latch) << description;
        }
        EXPECT_EQ(options.lfoSync, c.lfoSync) << description;
    }
}
