#include "RenderTestSupport.h"
#include "SignalAnalysis.h"

#include "tools/DemoPhrase.h"
#include "tools/RenderTool.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
juce::File fixture(const char* name)
{
    return juce::File(NUBO_RENDER_FIXTURES).getChildFile(name);
}

// Renders with the tool, as a user would, into a WAV file read back.
juce::AudioBuffer<float> renderTool(const juce::File& midiFile, const juce::StringArray& options)
{
    const juce::TemporaryFile wav(".wav");
    juce::StringArray arguments{ midiFile.getFullPathName(), "-q", "-b", "32", "-o", wav.getFile().getFullPathName() };
    arguments.addArray(options);
    std::ostringstream out, err;
    ToolConsole console{ out, err, false, nullptr };
    EXPECT_EQ(runRenderTool(arguments, console), 0) << err.str();
    return readWav(wav.getFile()).audio;
}

constexpr double sampleRate = 48000.0;
} // namespace

TEST(TempoRender, TheRenderIsTheSameAtEveryBlockSizeWithTheArpeggiatorAndTheLfoSyncedAcrossATempoChange)
{
    const juce::StringArray sound{ "-s",     "filterLFO=80",  "-s", "lfoWaveform=Square", "--lfo-sync", "1/8t", "--arp",
                                   "updown", "--arp-octaves", "3",  "--arp-rate",         "1/16t" };
    const auto reference = renderTool(fixture("tempo-change-chord.mid"), sound);
    ASSERT_GT(reference.getNumSamples(), 0);
    for (const char* blockSize : { "1", "64", "256", "4096" })
    {
        auto options = sound;
        options.addArray({ "--block-size", blockSize });
        EXPECT_TRUE(sameSamples(renderTool(fixture("tempo-change-chord.mid"), options), reference))
            << "block size " << blockSize;
    }
}

// The render's transport stops just after the song's last event, as a host's does at its
// end: a latched chord ends there, as the keys' release ends an unlatched one, instead of
// playing on to the time limit.
TEST(TempoRender, ALatchedArpeggioEndsWithTheSong)
{
    const juce::StringArray arpeggio{ "--arp", "up", "--arp-rate", "1/16", "--tempo", "128" };
    auto latched = arpeggio;
    latched.add("--latch");
    const auto unlatched = renderTool(fixture("held-chord.mid"), arpeggio).getNumSamples();
    EXPECT_LE(renderTool(fixture("held-chord.mid"), latched).getNumSamples(), unlatched + 1);
}

namespace
{
double noteFrequency(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// The times where `curve` (one value every `hop` seconds) rises through `level`, between
// values.
std::vector<double> risingCrossings(const std::vector<double>& curve, double hop, double level)
{
    std::vector<double> times;
    for (size_t i = 1; i < curve.size(); ++i)
        if (curve[i - 1] < level && curve[i] >= level)
            times.push_back(hop * (static_cast<double>(i - 1) + (level - curve[i - 1]) / (curve[i] - curve[i - 1])));
    return times;
}
} // namespace

// As a new user would try it: a chord held for two bars at 128 BPM steps up through two
// octaves on the sixteenth-note grid.
TEST(TempoRender, AHeldChordArpeggiatedUpThroughTwoOctavesStepsOnEverySixteenth)
{
    const auto audio =
        renderTool(fixture("held-chord.mid"), { "-s", "envRelease=0", "-s", "filterEnv=0", "--arp", "up", "--arp-rate",
                                                "1/16", "--arp-octaves", "2", "--tempo", "128" });
    const auto mono = mixToMono(audio);
    const auto starts = findNoteStarts(mono, sampleRate);
    const double step = 60.0 / 128.0 / 4.0; // 117.1875 ms
    const int pattern[]{ 60, 64, 67, 72, 76, 79 };

    ASSERT_EQ(starts.size(), 32u) << "two bars of sixteenths";
    double latest = 0.0, earliest = 0.0, shortest = 1.0, longest = 0.0;
    for (size_t i = 0; i < starts.size(); ++i)
    {
        const double fromGrid = starts[i] - static_cast<double>(i) * step;
        latest = std::max(latest, fromGrid);
        earliest = std::min(earliest, fromGrid);
        EXPECT_NEAR(fromGrid, 0.0, 0.001) << "step " << i << " starts at " << starts[i] << " s";
        if (i > 0)
        {
            shortest = std::min(shortest, starts[i] - starts[i - 1]);
            longest = std::max(longest, starts[i] - starts[i - 1]);
        }
        const int note = pattern[i % std::size(pattern)];
        const double pitch = estimatePitch(mono, starts[i] + 0.01, 0.02, sampleRate);
        EXPECT_NEAR(centsBetween(pitch, noteFrequency(note)), 0.0, 25.0) << "step " << i << ": note " << note;
    }
    std::cout << "[ measured ] " << starts.size() << " steps, " << shortest * 1000.0 << " to " << longest * 1000.0
              << " ms apart; from the 117.1875 ms grid: " << earliest * 1000.0 << " to " << latest * 1000.0 << " ms\n";
}

// A square LFO on the cutoff, synced to quarter notes: a held note brightens once a beat,
// at the same offset after every beat (the cutoff's smoother lags the LFO's jump), and two
// renders are the same.
TEST(TempoRender, ALfoSyncedToQuarterNotesBrightensTheSoundAtTheSameOffsetAfterEveryBeat)
{
    const juce::StringArray options{ "-s",         "filterLFO=100",
                                     "-s",         "lfoWaveform=Square",
                                     "-s",         "filterFreq=30",
                                     "-s",         "filterEnv=0",
                                     "-s",         "filterReso=0",
                                     "--lfo-sync", "1/4",
                                     "--tempo",    "120" };
    const auto audio = renderTool(fixture("held-note.mid"), options);
    EXPECT_TRUE(sameSamples(audio, renderTool(fixture("held-note.mid"), options)));

    constexpr double hop = 0.0005, beat = 0.5;
    const double sixPeriods = 6.0 / noteFrequency(48);
    const auto curve = brightnessCurve(mixToMono(audio), sampleRate, sixPeriods, hop);
    // The note is held for 4 s; its first beat and its release are left out.
    const auto heldFrom = static_cast<std::ptrdiff_t>(beat / hop), heldTo = static_cast<std::ptrdiff_t>(3.9 / hop);
    ASSERT_GT(curve.size(), static_cast<size_t>(heldTo));
    const std::vector<double> held(curve.begin() + heldFrom, curve.begin() + heldTo);
    const auto [darkest, brightest] = std::minmax_element(held.begin(), held.end());
    auto crossings = risingCrossings(held, hop, (*darkest + *brightest) / 2.0);
    for (auto& time : crossings)
        time += beat;

    ASSERT_EQ(crossings.size(), 7u) << "one brightening a beat";
    std::vector<double> offsets;
    for (const double time : crossings)
        offsets.push_back(time - std::floor(time / beat) * beat);
    const auto [first, last] = std::minmax_element(offsets.begin(), offsets.end());
    EXPECT_LT(*last - *first, 0.001) << "offsets after the beat from " << *first << " to " << *last << " s";
    EXPECT_LT(*last, beat / 4.0) << "the brightening follows the beat, not the half beat";
    for (size_t i = 1; i < crossings.size(); ++i)
        EXPECT_NEAR(crossings[i] - crossings[i - 1], beat, 0.001) << "at " << crossings[i] << " s";
    std::cout << "[ measured ] " << crossings.size() << " brightenings, " << *first * 1000.0 << " to " << *last * 1000.0
              << " ms after the beat\n";
}

// With the LFO free and the arpeggiator off, the song's tempo is heard nowhere: the demo
// renders to the same samples under any tempo map.
TEST(TempoRender, WithoutSyncOrArpeggiatorNoTempoChangesASample)
{
    const auto demo = makeDemoPhrase();
    const juce::StringArray lfoOnFilterAndPitch{ "filterLFO=60", "vibrato=30" };
    const auto reference = renderWithSound(demo, "Init", lfoOnFilterAndPitch);
    RenderSettings settings;
    settings.tempoMap = TempoMap(60.0);
    settings.tempoMap.addChange(3.3, 999.0);
    settings.tempoMap.addChange(7.0, 173.5);
    EXPECT_TRUE(sameSamples(renderWithSound(demo, "Init", lfoOnFilterAndPitch, settings).audio, reference.audio));
}
