#include "RenderTestSupport.h"

#include "tools/RenderTool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <sys/wait.h>

namespace
{
struct ToolRun
{
    int exitCode;
    std::string out, err;
};

// Runs the tool in-process; "{dir}" in an argument stands for `folder`.
ToolRun runTool(const std::vector<const char*>& arguments, const juce::File& folder,
                const std::atomic<bool>* cancel = nullptr)
{
    juce::StringArray args;
    for (const char* argument : arguments)
        args.add(juce::String(argument).replace("{dir}", folder.getFullPathName()));

    std::ostringstream out, err;
    ToolConsole console{ out, err, false, cancel };
    const int code = runRenderTool(args, console);
    return { code, out.str(), err.str() };
}

// A folder with the inputs the bad-input cases need.
struct Workspace
{
    juce::TemporaryFile folderName;
    juce::File folder = folderName.getFile();

    Workspace()
    {
        folder.createDirectory();
        juce::MemoryBlock notes;
        notesFixture().loadFileAsData(notes);

        folder.getChildFile("text.mid").replaceWithText("not music");
        folder.getChildFile("truncated.mid").replaceWithData(notes.getData(), notes.getSize() - 10);
        auto format2 = notes;
        format2[9] = 2;
        folder.getChildFile("format2.mid").replaceWithData(format2.getData(), format2.getSize());
        writeControllerOnlyFile(folder.getChildFile("silent.mid"));
        folder.getChildFile("garbage.preset").replaceWithText("\x01\x02 nothing");
        folder.getChildFile("other.preset").replaceWithText("<Settings volume=\"3\"/>");
        folder.getChildFile("bad.scl").replaceWithText("bad\n1\n0/1\n");
        inputs = listFolder();
    }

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

    juce::StringArray listFolder() const
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFilesAndDirectories))
            names.add(entry.getFile().getFileName());
        names.sort(false);
        return names;
    }

    ~Workspace() { folder.deleteRecursively(); }

    juce::StringArray inputs;
};

struct BadInput
{
    std::vector<const char*> arguments;
    int exitCode;
    const char* message;
};
} // namespace

TEST(CommandLine, BadInputEndsWithOneLineAnExitCodeAndNoOutputFile)
{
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

    const Workspace workspace;
    for (const auto& bad : cases)
    {
        const auto run = runTool(bad.arguments, workspace.folder);
        const auto description = juce::StringArray(bad.arguments.data(), static_cast<int>(bad.arguments.size()))
                                     .joinIntoString(" ")
                                     .toStdString();

        EXPECT_EQ(run.exitCode, bad.exitCode) << description;
        EXPECT_NE(run.err.find(bad.message), std::string::npos) << description << "\n" << run.err;
        EXPECT_EQ(run.err.rfind("nubo-render: ", 0), 0u) << description;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << description << "\n" << run.err;
        EXPECT_TRUE(run.out.empty()) << description;
        EXPECT_EQ(workspace.listFolder(), workspace.inputs) << description;
    }
}

TEST(CommandLine, AnInterruptedRenderLeavesNoFile)
{
    const Workspace workspace;
    const std::atomic<bool> cancel{ true };
    const auto run =
        runTool({ "--demo", "-o", "{dir}/out.wav", "--save-state", "{dir}/sound.state" }, workspace.folder, &cancel);

    EXPECT_EQ(run.exitCode, 130);
    EXPECT_EQ(run.err, "nubo-render: interrupted\n");
    EXPECT_EQ(workspace.listFolder(), workspace.inputs);
}

namespace
{
// Runs the built program through the shell, its stdout and stderr captured apart.
ToolRun runProgram(const juce::String& arguments, const juce::File& folder, const juce::String& environment = {})
{
    const auto out = folder.getChildFile("stdout.txt"), err = folder.getChildFile("stderr.txt");
    const auto command = environment + " " + juce::String(NUBO_RENDER_PROGRAM).quoted() + " " + arguments + " >" +
                         out.getFullPathName().quoted() + " 2>" + err.getFullPathName().quoted();
    const int status = std::system(command.toRawUTF8());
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
    const auto run = runProgram("--demo -p Init -r 44100 -b 16 -o " + wav.getFullPathName().quoted(), workspace.folder);

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << "no progress bar when stderr is not a terminal";
    const auto summary = juce::String(run.out);
    EXPECT_TRUE(summary.startsWith(wav.getFullPathName() + ": ")) << run.out;
    EXPECT_TRUE(summary.contains(" s, 44100 Hz 16-bit, peak -")) << run.out;
    EXPECT_TRUE(summary.contains(" dBFS, RMS -")) << run.out;
    EXPECT_TRUE(summary.endsWith("x real time\n")) << run.out;
    EXPECT_EQ(summary.indexOfChar('\n'), summary.length() - 1);

    const auto contents = readWav(wav);
    EXPECT_EQ(contents.sampleRate, 44100.0);
    EXPECT_EQ(contents.bitsPerSample, 16u);
    EXPECT_EQ(contents.audio.getNumChannels(), 2);
    EXPECT_NEAR(contents.audio.getNumSamples() / 44100.0, 21.0, 1.0);
}

TEST(CommandLine, TheProgramReportsBadInputOnStderr)
{
    const Workspace workspace;
    const auto run = runProgram("--demo -o out.wav --sample-rate 8000", workspace.folder);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(
        juce::String(run.err).endsWith("nubo-render: --sample-rate: 8000 is out of range (44100 to 192000 Hz)\n"))
        << run.err;
    EXPECT_TRUE(run.out.empty());
}

TEST(CommandLine, TheSnapshotIsTheEditorAtTheGivenScaleDrawnWithoutADisplay)
{
    const Workspace workspace;
    const auto png = workspace.folder.getChildFile("editor.png");
    const auto run = runProgram("--snapshot " + png.getFullPathName().quoted() + " --scale 0.75", workspace.folder,
                                "env -u DISPLAY");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    NuboAudioProcessor processor;
    const std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    const auto image = juce::ImageFileFormat::loadFrom(png);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), juce::roundToInt(editor->getWidth() * 0.75));
    EXPECT_EQ(image.getHeight(), juce::roundToInt(editor->getHeight() * 0.75));
}
