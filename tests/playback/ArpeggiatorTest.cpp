#include "PlaybackTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <utility>

namespace
{
using namespace PlaybackTest;
using Mode = ArpPattern::Mode;

const std::vector<Input> cMajor{ noteOn(0, 60, 90), noteOn(0, 64, 70), noteOn(0, 67, 50) };

ArpeggiatorSettings arp(double gate = 50.0, NoteValue rate = NoteValue(NoteValue::Base::sixteenth))
{
    ArpeggiatorSettings settings;
    settings.on = true;
    settings.gate = static_cast<float>(gate);
    settings.rate = rate;
    return settings;
}

std::int64_t gridSample(double position, double bpm)
{
    return std::llround(position * 60.0 * sampleRate / bpm);
}

// Every step lands on the song's grid rounded once from its position, whatever the tempo
// and the blocks; a free-running clock keeps the same grid from the first key.
TEST(Arpeggiator, StepsLandOnTheGridAtEveryBlockSize)
{
    const std::int64_t length = 4 * 48000;
    for (const bool playing : { true, false })
        for (const double bpm : { 120.0, 137.0, 173.5 })
        {
            SCOPED_TRACE((playing ? "playing at " : "stopped at ") + std::to_string(bpm));
            const std::int64_t firstKey = playing ? 0 : 1001;
            std::vector<Input> inputs{ noteOn(firstKey, 60), noteOn(firstKey, 64), noteOn(firstKey, 67),
                                       noteOff(70001, 64),   noteOn(90003, 72),    noteOff(150000, 72) };
            const NoteValue dottedSixteenth(NoteValue::Base::sixteenth, NoteValue::Kind::dotted);
            const auto reference =
                perform(inputs, length, 256, steadyHost(bpm, playing), always(arp(50.0, dottedSixteenth)));

            const auto ons = noteOns(reference);
            ASSERT_GT(ons.size(), 20u);
            for (std::size_t k = 0; k < ons.size(); ++k)
                ASSERT_EQ(ons[k].sample, firstKey + gridSample(0.375 * static_cast<double>(k), bpm)) << "step " << k;

            for (const int blockSize : { 1, 64, 4096, 0 })
                EXPECT_EQ(
                    perform(inputs, length, blockSize, steadyHost(bpm, playing), always(arp(50.0, dottedSixteenth))),
                    reference)
                    << "blocks of " << blockSize;
        }
}

// A key struck while the song plays starts its pattern at the next sixteenth, or at once
// on one: at 137 BPM the second sixteenth (10510.95 samples) rounds up to 10511.
TEST(Arpeggiator, WhilePlayingTheFirstStepWaitsForTheGrid)
{
    const struct
    {
        double bpm;
        std::int64_t key;
        std::int64_t firstStep;
    } rows[] = { { 120.0, 5000, 6000 }, { 137.0, 10510, 10511 }, { 137.0, 10511, 10511 }, { 137.0, 10512, 15766 } };
    for (const auto& row : rows)
    {
        const auto played = perform({ noteOn(row.key, 60) }, 20000, 256, steadyHost(row.bpm), always(arp()));
        ASSERT_FALSE(played.empty());
        EXPECT_EQ(played.front(), (Played{ row.firstStep, 0, 60, 100, true })) << row.bpm << " BPM, key at " << row.key;
    }
}

TEST(Arpeggiator, GateEndsEachStepAndOnlyLegatoOverlaps)
{
    const struct
    {
        double gate;
        std::vector<Input> keys;
        std::vector<Played> expected; // the first two steps at 120 BPM: 6000 samples each
    } rows[] = {
        { 50.0,
          { noteOn(0, 60), noteOn(0, 64) },
          { { 0, 0, 60, 100, true },
            { 3000, 0, 60, 0, false },
            { 6000, 0, 64, 100, true },
            { 9000, 0, 64, 0, false } } },
        { 5.0,
          { noteOn(0, 60), noteOn(0, 64) },
          { { 0, 0, 60, 100, true },
            { 300, 0, 60, 0, false },
            { 6000, 0, 64, 100, true },
            { 6300, 0, 64, 0, false } } },
        // Legato: the next note starts before the last one ends, at the same sample.
        { 100.0,
          { noteOn(0, 60), noteOn(0, 64) },
          { { 0, 0, 60, 100, true },
            { 6000, 0, 64, 100, true },
            { 6000, 0, 60, 0, false },
            { 12000, 0, 60, 100, true },
            { 12000, 0, 64, 0, false } } },
        // A repeated note ends before it starts again, even legato.
        { 100.0,
          { noteOn(0, 60) },
          { { 0, 0, 60, 100, true },
            { 6000, 0, 60, 0, false },
            { 6000, 0, 60, 100, true },
            { 12000, 0, 60, 0, false },
            { 12000, 0, 60, 100, true } } },
    };
    for (const auto& row : rows)
    {
        auto played = perform(row.keys, 12001, 100, steadyHost(120.0, false), always(arp(row.gate)));
        played.resize(std::min(played.size(), row.expected.size()));
        EXPECT_EQ(played, row.expected) << "gate " << row.gate << ", " << row.keys.size() << " keys";
    }
}

// From sixteenths (6000 samples at 120 BPM) to eighth triplets (8000) at sample 13000:
// playing, the steps go on on the song's grid of the new rate; stopped, from the last step.
TEST(Arpeggiator, ARateChangeKeepsTheGrid)
{
    const Settings sixteenthsThenTriplets = [](std::int64_t start)
    {
        auto s = arp();
        if (start >= 13000)
            s.rate = NoteValue(NoteValue::Base::eighth, NoteValue::Kind::triplet);
        return s;
    };
    const struct
    {
        bool playing;
        std::int64_t key;
        std::vector<std::int64_t> ons;
    } rows[] = { { true, 0, { 0, 6000, 12000, 16000, 24000, 32000 } },
                 { false, 500, { 500, 6500, 12500, 20500, 28500 } } };
    for (const auto& row : rows)
    {
        const auto ons = noteOns(
            perform({ noteOn(row.key, 60) }, 33000, 1000, steadyHost(120.0, row.playing), sixteenthsThenTriplets));
        std::vector<std::int64_t> samples;
        for (const auto& on : ons)
            samples.push_back(on.sample);
        EXPECT_EQ(samples, row.ons) << (row.playing ? "playing" : "stopped");
    }
}

// MPE: each step sounds on its key's channel, where that key's bend, pressure and
// controller 74 are, at the velocity the key was struck with.
TEST(Arpeggiator, StepsSoundOnTheirKeysChannelAtTheirKeysVelocity)
{
    ArpeggiatorSettings settings = arp();
    settings.octaves = 2;
    const std::vector<Input> keys{ noteOn(0, 64, 30, 3), noteOn(0, 60, 60, 1), noteOn(0, 67, 90, 2) };
    const auto ons = noteOns(perform(keys, 36000, 256, steadyHost(120.0, false), always(settings)));
    const std::vector<std::pair<int, int>> expected{ { 60, 1 }, { 64, 3 }, { 67, 2 }, { 72, 1 }, { 76, 3 }, { 79, 2 } };
    const std::map<int, int> velocityOfChannel{ { 1, 60 }, { 3, 30 }, { 2, 90 } };
    ASSERT_EQ(ons.size(), expected.size());
    for (std::size_t i = 0; i < ons.size(); ++i)
    {
        EXPECT_EQ(std::make_pair(ons[i].note, ons[i].channel), expected[i]);
        EXPECT_EQ(ons[i].velocity, velocityOfChannel.at(ons[i].channel));
    }
}

// A chord arpeggiates at legato gate from sample 0; at sample 10000 (within the second
// step, 6000 to 12000) something ends its note at once, and maybe starts it again.
TEST(Arpeggiator, NotesStopAtOnceWhenThePatternEndsOrTheSongMoves)
{
    const std::int64_t at = 10000;
    const Settings legato = always(arp(100.0));
    const Settings latched = [](std::int64_t)
    {
        auto s = arp(100.0);
        s.latch = true;
        return s;
    };
    const Host stopped = steadyHost(120, false);
    const Host stopsAt = [](std::int64_t start, int) -> std::optional<HostTime> {
        return HostTime{ start < at, 120.0, static_cast<double>(start) / 24000.0 };
    };
    const struct
    {
        const char* what;
        std::vector<Input> inputs;
        Settings settings;
        Host host;
        std::optional<Played> next; // after the note-off at `at`
    } rows[] = {
        { "the keys are released", { noteOff(at, 60), noteOff(at, 64) }, legato, stopped, std::nullopt },
        { "all notes off", { controller(at, 123, 0, 5) }, legato, stopped, std::nullopt },
        { "all sound off", { controller(at, 120, 0) }, legato, stopped, std::nullopt },
        { "the pedal is released",
          { controller(1, 64, 127), noteOff(2, 60), noteOff(2, 64), controller(at, 64, 0) },
          legato,
          stopped,
          std::nullopt },
        { "the latch is released",
          { noteOff(1, 60), noteOff(1, 64) },
          [&](std::int64_t start)
          {
              auto s = latched(start);
              s.latch = start < at;
              return s;
          },
          stopped,
          std::nullopt },
        { "the arpeggiator is turned off",
          {},
          [](std::int64_t start)
          {
              auto s = arp(100.0);
              s.on = start < at;
              return s;
          },
          stopped,
          std::nullopt },
        { "the transport stops with the chord latched",
          { noteOff(1, 60), noteOff(1, 64) },
          latched,
          stopsAt,
          std::nullopt },
        // Keys still held (67 joined the chord) run on free from the stop, a step later, from
        // the pattern's start.
        { "the transport stops under held keys",
          { noteOn(1, 67) },
          legato,
          stopsAt,
          Played{ at + 6000, 0, 60, 100, true } },
        // The pattern starts again on the new position's grid: 100000 samples on (4.58333
        // quarters), the next sixteenth is 4000 samples away.
        { "the transport jumps",
          { noteOn(1, 67) },
          legato,
          [](std::int64_t start, int) -> std::optional<HostTime> {
              return HostTime{ true, 120.0, static_cast<double>(start < at ? start : start + 100000) / 24000.0 };
          },
          Played{ at + 4000, 0, 60, 100, true } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        auto inputs = row.inputs;
        inputs.insert(inputs.begin(), { noteOn(0, 60), noteOn(0, 64) });
        const auto played = perform(inputs, 30000, 1000, row.host, row.settings);
        const std::vector<Played> expected{
            { 0, 0, 60, 100, true }, { 6000, 0, 64, 100, true }, { 6000, 0, 60, 0, false }, { at, 0, 64, 0, false }
        };
        ASSERT_GE(played.size(), expected.size());
        EXPECT_EQ(std::vector<Played>(played.begin(), played.begin() + 4), expected);
        if (row.next)
            EXPECT_EQ(played.at(4), *row.next);
        else
            EXPECT_EQ(played.size(), expected.size());
    }
}

// What goes to the engine while the arpeggiator is on: everything but its keys' notes and
// the pedal; all notes off goes to both. While it is off, everything.
TEST(Arpeggiator, TakesItsKeysAndThePedalAndPassesTheRest)
{
    const struct
    {
        Input message;
        bool takenWhenOn;
    } rows[] = {
        { noteOn(0, 60, 100, 2), true },
        { noteOff(0, 60, 2), true },
        { noteOff(0, 61, 2), false }, // a key struck before the arpeggiator came on
        { noteOn(0, 62, 0), false },  // a note-off as a note-on without velocity
        { controller(0, 64, 127), true },
        { controller(0, 64, 0), true },
        { controller(0, 123, 0), false },
        { controller(0, 1, 90), false },
        { { 0, { 0xE2, 0x00, 0x50 } }, false }, // pitch bend
        { { 0, { 0xD2, 0x40 } }, false },       // channel pressure
    };
    for (const bool on : { true, false })
    {
        SongClock clock;
        clock.prepare(sampleRate);
        Arpeggiator arpeggiator(clock);
        auto settings = arp();
        settings.on = on;
        clock.beginBlock(std::nullopt, 64);
        arpeggiator.beginBlock(settings);
        arpeggiator.handleMidi(0, noteOn(0, 60, 100, 2).bytes.data(), 3); // keeps the pattern going
        for (const auto& row : rows)
        {
            const auto& bytes = row.message.bytes;
            EXPECT_EQ(arpeggiator.handleMidi(0, bytes.data(), static_cast<int>(bytes.size())), on && row.takenWhenOn)
                << std::hex << int(bytes[0]) << ' ' << int(bytes[1]) << (on ? " on" : " off");
        }
    }
}

// After a reset (the engine's, which silences it) nothing of before comes out: no
// note-off for a note the engine no longer plays, no step of the keys held before.
TEST(Arpeggiator, AResetForgetsKeysAndNotes)
{
    SongClock clock;
    clock.prepare(sampleRate);
    Arpeggiator arpeggiator(clock);
    clock.beginBlock(std::nullopt, 256);
    arpeggiator.beginBlock(arp());
    arpeggiator.handleMidi(0, noteOn(0, 60).bytes.data(), 3);
    ASSERT_TRUE(arpeggiator.nextEvent(256).has_value());

    arpeggiator.reset();
    for (int block = 0; block < 100; ++block)
    {
        clock.beginBlock(std::nullopt, 256);
        arpeggiator.beginBlock(arp());
        ASSERT_FALSE(arpeggiator.nextEvent(256).has_value()) << "block " << block;
    }
    // The key released after the reset is not the arpeggiator's any more.
    EXPECT_FALSE(arpeggiator.handleMidi(0, noteOff(0, 60).bytes.data(), 3));
}

// A host whose position does not move on with its tempo makes the clock jump every block:
// each jump may start a step at once, but never two in a row closer than half a step.
TEST(Arpeggiator, AHostJumpingEveryBlockMakesNoBurst)
{
    const struct
    {
        const char* what;
        double quartersPerBlock; // what the host's position moves each block
    } rows[] = { { "stuck on the beat", 0.0 }, { "running backwards", -0.001 } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const Host host = [&](std::int64_t start, int) -> std::optional<HostTime> {
            return HostTime{ true, 120.0, 1.0 + static_cast<double>(start / 16) * row.quartersPerBlock };
        };
        const auto ons = noteOns(perform(cMajor, 48000, 16, host, always(arp())));
        ASSERT_GT(ons.size(), 2u);
        for (std::size_t i = 2; i < ons.size(); ++i)
            ASSERT_GE(ons[i].sample - ons[i - 2].sample, 3000) << ons[i];
    }
}

// A host that reports anything at all, a tempo change every block, blocks of any length,
// keys, pedal and settings changing at random: never a stuck note, a step within a
// sample of the last, or a burst (three steps within half the fastest step).
TEST(Arpeggiator, BadInputNeverSticksBurstsOrCrowdsSteps)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937 random(2024);
    const auto pick = [](std::mt19937& generator, int n)
    { return std::uniform_int_distribution<int>(0, n - 1)(generator); };

    std::vector<Input> inputs;
    for (std::int64_t sample = 0; sample < 1'000'000; sample += 1 + pick(random, 10000))
    {
        const int note = 36 + pick(random, 80);
        switch (pick(random, 6))
        {
            case 0:
            case 1: inputs.push_back(noteOn(sample, note, 1 + pick(random, 127), pick(random, 16))); break;
            case 2:
            case 3: inputs.push_back(noteOff(sample, note, pick(random, 16))); break;
            case 4: inputs.push_back(controller(sample, 64, pick(random, 2) * 127)); break;
            default: inputs.push_back(controller(sample, pick(random, 2) == 0 ? 123 : 1, 0)); break;
        }
    }
    const std::int64_t end = inputs.back().sample + 1;
    for (int channel = 0; channel < 16; ++channel)
        inputs.push_back(controller(end, 123, 0, channel));

    // Settings change every 7919 samples, the same at any block size.
    constexpr std::int64_t settingsWindow = 7919;
    std::vector<ArpeggiatorSettings> windows(static_cast<std::size_t>(end / settingsWindow + 8));
    for (auto& s : windows)
    {
        s.on = pick(random, 10) != 0;
        s.mode = static_cast<Mode>(pick(random, ArpPattern::modeCount));
        s.rate = NoteValue::fromIndex(ArpeggiatorSettings::slowestRate.index() + pick(random, 12));
        s.octaves = 1 + pick(random, 4);
        s.gate = pick(random, 3) == 0 ? 100.0f : 5.0f + static_cast<float>(pick(random, 95));
        s.latch = pick(random, 5) == 0;
    }
    const Settings settings = [&](std::int64_t start)
    { return windows[static_cast<std::size_t>(start / settingsWindow)]; };

    // Half the fastest step: a thirty-second triplet at 999 BPM.
    const double halfFastestStep = 0.5 * 60.0 * sampleRate / 999.0 / 12.0;
    for (const int blockSize : { 1, 0, 4096 })
    {
        SCOPED_TRACE(blockSize);
        double position = 0.0;
        std::mt19937 hostRandom(static_cast<unsigned>(blockSize + 1));
        const Host host = [&](std::int64_t, int n) -> std::optional<HostTime>
        {
            const double tempos[] = { 0.0, -12.0, 5000.0, nan, 20.0, 999.0, 137.0, 173.5 };
            const double bpm = tempos[pick(hostRandom, 8)];
            const double reported = position;
            position += n * std::clamp(std::isnan(bpm) ? 120.0 : bpm, 20.0, 999.0) / (60.0 * sampleRate);
            switch (pick(hostRandom, 12))
            {
                case 0: return std::nullopt;
                case 1: return HostTime{ false, bpm, reported };
                case 2: return HostTime{ true, bpm, reported - 2.5 + pick(hostRandom, 2) * 5.0 };
                case 3: return HostTime{ true, bpm, nan };
                default: return HostTime{ true, bpm, reported };
            }
        };
        const auto played = perform(inputs, end + 48000, blockSize, host, settings);

        std::map<std::pair<int, int>, int> sounding;
        std::vector<std::int64_t> ons;
        for (const auto& event : played)
        {
            auto& count = sounding[{ event.note, event.channel }];
            ASSERT_EQ(count, event.isNoteOn ? 0 : 1) << event;
            count += event.isNoteOn ? 1 : -1;
            if (!event.isNoteOn)
                continue;
            ASSERT_TRUE(ons.empty() || event.sample > ons.back()) << event;
            ASSERT_TRUE(ons.size() < 2 || event.sample - ons[ons.size() - 2] >= halfFastestStep) << event;
            ons.push_back(event.sample);
        }
        EXPECT_GT(ons.size(), 100u); // the performance did play
        for (const auto& [key, count] : sounding)
            EXPECT_EQ(count, 0) << "note " << key.first << " on channel " << key.second << " is stuck";
    }
}
} // namespace
