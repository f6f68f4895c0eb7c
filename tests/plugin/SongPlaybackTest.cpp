// The arpeggiator and the LFO's sync through the processor, with a play head that reports
// what a host would: the steps' timing, renders across block sizes, the LFO's phase
// against the song position, and hosts that report nonsense.
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double twoPiDouble = 6.283185307179586;

// Reports whatever the test sets for the next block.
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return report; }
    juce::Optional<PositionInfo> report;
};

// What the host reports for a block starting at a sample; nothing for a block without a report.
using Host = std::function<std::optional<HostTime>(std::int64_t start)>;
using Choices = std::function<TempoChoices(std::int64_t start)>;

double quartersPerSample(double bpm)
{
    return bpm / (60.0 * sampleRate);
}

Host playingAt(double bpm)
{
    return [bpm](std::int64_t start) {
        return HostTime{ true, bpm, static_cast<double>(start) * quartersPerSample(bpm) };
    };
}

// asSampleTime: the block's start in samples instead of the song position, as the
// framework's LV2 wrapper reports a host that sends no song beat.
juce::Optional<juce::AudioPlayHead::PositionInfo> positionOf(const std::optional<HostTime>& time, std::int64_t start,
                                                             bool asSampleTime)
{
    if (!time)
        return {};
    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying(time->isPlaying);
    if (time->bpm)
        info.setBpm(*time->bpm);
    if (asSampleTime)
        info.setTimeInSamples(start);
    else if (time->ppqPosition)
        info.setPpqPosition(*time->ppqPosition);
    return info;
}

struct MidiAt
{
    std::int64_t sample;
    juce::MidiMessage message;
};

struct Performance
{
    std::vector<MidiAt> midi;
    std::int64_t length;
    Host host;
    Choices choices;
    std::vector<std::int64_t> cuts{}; // blocks also end here, as at a tempo map's changes
    std::function<void(NuboAudioProcessor&, std::int64_t)> beforeBlock{};
    std::function<void(NuboAudioProcessor&, std::int64_t)> afterBlock{}; // with the next block's start
    juce::AudioProcessor::WrapperType format = juce::AudioProcessor::wrapperType_Undefined;
    bool positionAsSampleTime = false;
};

struct Onset
{
    std::int64_t sample;
    int note;
    int channel; // the voice's
};

struct Take
{
    std::vector<float> left, right;
    std::vector<Onset> onsets; // a voice taking a new note; seen in blocks of one sample only
};

std::vector<int> voiceNotes(const SynthEngine& engine)
{
    std::vector<int> notes;
    for (const auto& voice : engine.voices)
        notes.push_back(voice.note);
    return notes;
}

// A patch whose filter follows a sine LFO, so that the LFO's phase shows in the render.
void prepare(NuboAudioProcessor& processor, ScriptedPlayHead& playHead)
{
    processor.apvts.getParameter(allParameterIDs[Param::filterLFO].getParamID())->setValueNotifyingHost(0.6f);
    processor.setPlayHead(&playHead);
    processor.setRateAndBufferSizeDetails(sampleRate, 4096);
    processor.prepareToPlay(sampleRate, 4096);
    processor.engine.seedNoise(1);
}

// Plays a performance in blocks of blockSize samples (0: random sizes from 1 to 4096).
Take perform(const Performance& performance, int blockSize)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin(performance.format);
    NuboAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    ScriptedPlayHead playHead;
    prepare(processor, playHead);
    std::mt19937 random(11);
    Take take;
    std::size_t next = 0;
    juce::AudioBuffer<float> buffer(2, 4096);
    for (std::int64_t start = 0; start < performance.length;)
    {
        std::int64_t end = start + (blockSize > 0 ? blockSize : std::uniform_int_distribution<int>(1, 4096)(random));
        end = std::min(end, performance.length);
        for (const auto cut : performance.cuts)
            if (cut > start && cut < end)
                end = cut;
        const int n = static_cast<int>(end - start);

        juce::MidiBuffer midi;
        for (; next < performance.midi.size() && performance.midi[next].sample < end; ++next)
            midi.addEvent(performance.midi[next].message, static_cast<int>(performance.midi[next].sample - start));
        processor.tempoSettings.set(performance.choices(start));
        playHead.report = positionOf(performance.host(start), start, performance.positionAsSampleTime);
        if (performance.beforeBlock)
            performance.beforeBlock(processor, start);

        const auto notesBefore = voiceNotes(processor.engine);
        buffer.setSize(2, n, false, false, true);
        processor.processBlock(buffer, midi);
        take.left.insert(take.left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + n);
        take.right.insert(take.right.end(), buffer.getReadPointer(1), buffer.getReadPointer(1) + n);
        const auto notesAfter = voiceNotes(processor.engine);
        for (std::size_t v = 0; n == 1 && v < notesAfter.size(); ++v)
            if (notesAfter[v] > 0 && notesAfter[v] != notesBefore[v])
                take.onsets.push_back({ start, notesAfter[v], processor.engine.voices[v].channel });

        if (performance.afterBlock)
            performance.afterBlock(processor, end);
        start = end;
    }
    return take;
}

// The first sample at which two renders differ; -1 when they are the same.
std::int64_t firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return static_cast<std::int64_t>(i);
    return -1;
}

std::vector<MidiAt> chord(std::int64_t on, std::int64_t off)
{
    std::vector<MidiAt> midi;
    for (const int note : { 60, 64, 67 })
        midi.push_back({ on, juce::MidiMessage::noteOn(1, note, 0.8f) });
    for (const int note : { 60, 64, 67 })
        midi.push_back({ off, juce::MidiMessage::noteOff(1, note) });
    return midi;
}

TempoChoices arpeggiatorOn(std::optional<NoteValue> lfoSync = std::nullopt)
{
    TempoChoices choices;
    choices.lfoSync = lfoSync;
    choices.arpeggiator.on = true;
    choices.arpeggiator.rate = NoteValue(NoteValue::Base::sixteenth);
    choices.arpeggiator.octaves = 2;
    return choices;
}

Choices always(const TempoChoices& choices)
{
    return [choices](std::int64_t) { return choices; };
}
} // namespace

// A chord struck just after the song's start: its first step waits for the next sixteenth,
// every step sounds on its sixteenth's sample, rounded once from its position, and the
// render with the LFO synced is the same sample for sample whatever the blocks.
TEST(SongPlayback, ArpeggiatorStepsLandOnTheGridAndRenderAlikeAtAnyBlockSize)
{
    for (const double bpm : { 120.0, 137.0, 173.5 })
    {
        SCOPED_TRACE(std::to_string(bpm) + " BPM");
        const double samplesPerQuarter = 60.0 * sampleRate / bpm;
        const std::int64_t length = std::llround(5.0 * samplesPerQuarter);
        const Performance performance{ chord(1000, std::llround(4.1 * samplesPerQuarter)), length, playingAt(bpm),
                                       always(arpeggiatorOn(NoteValue(NoteValue::Base::quarter))) };
        const auto reference = perform(performance, 1);

        const std::vector<int> upTwoOctaves{ 60, 64, 67, 72, 76, 79 };
        ASSERT_EQ(reference.onsets.size(), 16u) << "the sixteenths after the first up to the release";
        for (std::size_t k = 0; k < reference.onsets.size(); ++k)
        {
            EXPECT_EQ(reference.onsets[k].sample, std::llround(0.25 * static_cast<double>(k + 1) * samplesPerQuarter))
                << "step " << k;
            EXPECT_EQ(reference.onsets[k].note, upTwoOctaves[k % upTwoOctaves.size()]) << "step " << k;
        }

        for (const int blockSize : { 64, 256, 4096, 0 })
        {
            const auto take = perform(performance, blockSize);
            EXPECT_EQ(firstDifference(take.left, reference.left), -1) << "blocks of " << blockSize;
            EXPECT_EQ(firstDifference(take.right, reference.right), -1) << "blocks of " << blockSize;
        }
    }
}

// A host that reports its tempo and sample time but no song position, as the framework's
// LV2 wrapper reports Ardour's: the position follows from the sample time at that tempo.
TEST(SongPlayback, TheSampleTimeGivesThePositionWhenTheHostReportsNone)
{
    const double samplesPerQuarter = 60.0 * sampleRate / 137.0;
    const Performance withPosition{ chord(1000, std::llround(3.1 * samplesPerQuarter)),
                                    std::llround(4.0 * samplesPerQuarter), playingAt(137.0),
                                    always(arpeggiatorOn(NoteValue(NoteValue::Base::eighth))) };
    auto withSampleTime = withPosition;
    withSampleTime.positionAsSampleTime = true;
    const auto expected = perform(withPosition, 64);
    const auto take = perform(withSampleTime, 64);
    EXPECT_EQ(firstDifference(take.left, expected.left), -1);
}

namespace
{
// A host's transport in legs: from `start` on it plays (or stands) from `position` at `bpm`.
struct Leg
{
    std::int64_t start;
    bool playing;
    double position;
    double bpm;
};

struct Transport
{
    std::vector<Leg> legs;

    const Leg& legAt(std::int64_t sample) const
    {
        auto leg = legs.begin();
        while (std::next(leg) != legs.end() && std::next(leg)->start <= sample)
            ++leg;
        return *leg;
    }
    double positionAt(std::int64_t sample) const
    {
        const auto& leg = legAt(sample);
        return leg.playing ? leg.position + static_cast<double>(sample - leg.start) * quartersPerSample(leg.bpm)
                           : leg.position;
    }
    Host host() const
    {
        return [this](std::int64_t start)
        {
            const auto& leg = legAt(start);
            return HostTime{ leg.playing, leg.bpm, positionAt(start) };
        };
    }
    std::vector<std::int64_t> cuts() const
    {
        std::vector<std::int64_t> starts;
        for (const auto& leg : legs)
            starts.push_back(leg.start);
        return starts;
    }
};

struct Tick
{
    std::int64_t sample;
    float phase;
    bool synced;
    float increment; // the Rate's step per tick
};

// The LFO's last control tick before a block's end, counted back from the engine's countdown.
std::int64_t lastTick(const SynthEngine& engine, std::int64_t end)
{
    return end - engine.controlInterval - 1 + engine.lfoCountdown;
}

double circularDistance(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), twoPiDouble);
    return std::min(d, twoPiDouble - d);
}
} // namespace

// A dotted quarter's cycle at 137 BPM, with the Rate knob moved while synced: while the
// song plays the phase at every tick is the song position's, through a stop, a second
// playback from the start, a locate and a tempo change; stopped it runs at the tempo's
// rate; turned off it goes on from where it was at the Rate's.
TEST(SongPlayback, SyncedLfoFollowsTheSongPositionAtEveryTick)
{
    const double cycle = 1.5;
    const std::int64_t bar = std::llround(4.0 * 60.0 * sampleRate / 137.0);
    Transport transport{ { { 0, true, 0.0, 137.0 },
                           { 2 * bar, false, 8.0, 137.0 },
                           { 2 * bar + 20000, true, 0.0, 137.0 },    // the second playback
                           { 3 * bar + 20000, true, 2.5, 137.0 },    // a locate
                           { 3 * bar + 70000, true, 0.0, 90.0 } } }; // the tempo changes
    transport.legs[4].position = transport.positionAt(transport.legs[4].start);
    const std::int64_t syncOn = 10000, syncOff = 3 * bar + 100000, rateMove = bar;

    std::vector<Tick> ticks;
    Performance performance{ chord(0, 0), 3 * bar + 130000, transport.host(),
                             [&](std::int64_t start)
                             {
                                 TempoChoices choices;
                                 if (start >= syncOn && start < syncOff)
                                     choices.lfoSync = NoteValue(NoteValue::Base::quarter, NoteValue::Kind::dotted);
                                 return choices;
                             },
                             transport.cuts() };
    performance.midi.clear();
    performance.beforeBlock = [&](NuboAudioProcessor& processor, std::int64_t start)
    {
        if (start == rateMove)
            processor.apvts.getParameter(allParameterIDs[Param::lfoRate].getParamID())->setValueNotifyingHost(0.9f);
    };
    performance.afterBlock = [&](NuboAudioProcessor& processor, std::int64_t end)
    {
        const auto tick = lastTick(processor.engine, end);
        const bool synced = processor.tempoSettings.get().lfoSync.has_value();
        if (ticks.empty() || ticks.back().sample != tick)
            ticks.push_back({ tick, processor.engine.lfoPhase, synced, processor.engine.lfoIncrement });
    };
    perform(performance, 32);

    ASSERT_GT(ticks.size(), 10000u);
    int checked[3] = {};
    for (std::size_t i = 1; i < ticks.size(); ++i)
    {
        const auto& tick = ticks[i];
        const auto& leg = transport.legAt(tick.sample);
        SCOPED_TRACE("tick at " + std::to_string(tick.sample));
        ASSERT_EQ(tick.sample - ticks[i - 1].sample, 32);
        const double step = circularDistance(tick.phase, ticks[i - 1].phase);
        if (!tick.synced)
        {
            EXPECT_NEAR(step, tick.increment, 1.0e-5) << "the Rate's pace, from where it was";
            ++checked[0];
        }
        else if (leg.playing)
        {
            const double songPhase = twoPiDouble * LfoSync::cyclePhase(transport.positionAt(tick.sample), cycle);
            EXPECT_NEAR(circularDistance(tick.phase, songPhase), 0.0, 1.0e-5) << "the song's phase";
            ++checked[1];
        }
        else
        {
            const double tempoStep = twoPiDouble * 32.0 * quartersPerSample(leg.bpm) / cycle;
            EXPECT_NEAR(step, tempoStep, 1.0e-5) << "the tempo's pace while stopped";
            ++checked[2];
        }
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(checked[0], 100);
    EXPECT_GT(checked[1], 1000);
    EXPECT_GT(checked[2], 100);
}

namespace
{
bool anyVoiceHoldsANote(const SynthEngine& engine)
{
    return std::any_of(engine.voices.begin(), engine.voices.end(), [](const Voice& voice) { return voice.note != 0; });
}

// Hosts that report nonsense, block by block; the generator's state is each host's own.
struct BadHost
{
    const char* name;
    std::function<std::optional<HostTime>(std::int64_t, std::mt19937&)> report;
};
} // namespace

// Whatever a host reports, a chord held and released plays steps no closer than a sample,
// never two short steps (under half a step at the fastest tempo) in a row, and leaves no
// note behind; in blocks of one sample and of random sizes.
TEST(SongPlayback, ArpeggiatorSurvivesBadHostTime)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto advancing = [](std::int64_t start) { return static_cast<double>(start) * quartersPerSample(120.0); };
    const BadHost hosts[] = {
        { "no report", [](std::int64_t, std::mt19937&) { return std::optional<HostTime>(); } },
        { "no tempo",
          [&](std::int64_t s, std::mt19937&) {
              return HostTime{ true, std::nullopt, advancing(s) };
          } },
        { "tempo 0",
          [&](std::int64_t s, std::mt19937&) {
              return HostTime{ true, 0.0, advancing(s) };
          } },
        { "negative tempo",
          [&](std::int64_t s, std::mt19937&) {
              return HostTime{ true, -120.0, advancing(s) };
          } },
        { "tempo 5000",
          [&](std::int64_t s, std::mt19937&) {
              return HostTime{ true, 5000.0, advancing(s) };
          } },
        { "tempo NaN",
          [&](std::int64_t s, std::mt19937&) {
              return HostTime{ true, nan, advancing(s) };
          } },
        { "position NaN",
          [&](std::int64_t, std::mt19937&) {
              return HostTime{ true, 120.0, nan };
          } },
        { "position backwards",
          [&](std::int64_t s, std::mt19937&) {
              return HostTime{ true, 120.0, -advancing(s) };
          } },
        { "position jumping",
          [](std::int64_t, std::mt19937& random) {
              return HostTime{ true, 120.0, std::uniform_real_distribution<double>(0.0, 64.0)(random) };
          } },
        { "tempo changing",
          [](std::int64_t, std::mt19937& random)
          {
              return HostTime{ true, std::uniform_real_distribution<double>(20.0, 999.0)(random),
                               std::uniform_real_distribution<double>(0.0, 64.0)(random) };
          } },
    };
    const double halfStepAtFastest = 0.5 * 0.25 * 60.0 * sampleRate / SongClock::maxTempo;

    for (const auto& host : hosts)
        for (const int blockSize : { 1, 0 })
        {
            SCOPED_TRACE(std::string(host.name) + (blockSize == 1 ? " in blocks of one sample" : " in random blocks"));
            std::mt19937 random(5);
            Performance performance{ chord(100, 30000), 40000,
                                     [&](std::int64_t start) { return host.report(start, random); },
                                     always(arpeggiatorOn()) };
            bool stuck = true;
            performance.afterBlock = [&](NuboAudioProcessor& processor, std::int64_t end)
            {
                if (end == performance.length)
                    stuck = anyVoiceHoldsANote(processor.engine);
            };
            const auto take = perform(performance, blockSize);
            EXPECT_FALSE(stuck);
            for (std::size_t k = 1; k < take.onsets.size(); ++k)
            {
                ASSERT_GE(take.onsets[k].sample - take.onsets[k - 1].sample, 1);
                if (k >= 2)
                {
                    ASSERT_FALSE(take.onsets[k].sample - take.onsets[k - 1].sample < halfStepAtFastest &&
                                 take.onsets[k - 1].sample - take.onsets[k - 2].sample < halfStepAtFastest)
                        << "a burst of steps at " << take.onsets[k].sample;
                }
            }
            if (blockSize == 1)
            {
                EXPECT_FALSE(take.onsets.empty()) << "the chord plays";
            }
        }
}

// Every way the arpeggiator's notes end leaves no note held from then on.
TEST(SongPlayback, ArpeggiatorNotesStopCleanly)
{
    constexpr std::int64_t never = 1 << 30;
    constexpr int blockSize = 256;
    const struct
    {
        const char* name;
        std::vector<MidiAt> midi;
        bool latch;
        std::int64_t arpOff; // the arpeggiator is on until here
        std::int64_t stopAt; // the transport runs until here
        std::int64_t endsAt; // no note is held in a block starting after this
    } rows[] = {
        { "keys released", chord(0, 10000), false, never, never, 10000 },
        { "arpeggiator turned off with the keys down", chord(0, never), false, 20000, never, 20000 },
        { "latch released by the stop", chord(0, 5000), true, never, 20000, 20000 },
        { "all notes off",
          { { 0, juce::MidiMessage::noteOn(1, 60, 0.8f) }, { 15000, juce::MidiMessage::allNotesOff(1) } },
          false,
          never,
          never,
          15000 },
        { "all sound off",
          { { 0, juce::MidiMessage::noteOn(1, 60, 0.8f) }, { 15000, juce::MidiMessage::allSoundOff(1) } },
          false,
          never,
          never,
          15000 },
        { "pedal on the arpeggiator",
          { { 0, juce::MidiMessage::controllerEvent(1, 64, 127) },
            { 0, juce::MidiMessage::noteOn(1, 60, 0.8f) },
            { 100, juce::MidiMessage::noteOff(1, 60) },
            { 15000, juce::MidiMessage::controllerEvent(1, 64, 0) } },
          false,
          never,
          never,
          15000 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        Transport transport{ { { 0, true, 0.0, 120.0 }, { row.stopAt, false, 0.0, 120.0 } } };
        transport.legs[1].position = transport.positionAt(row.stopAt);
        auto choices = arpeggiatorOn();
        choices.arpeggiator.latch = row.latch;
        bool heldBefore = false, heldAfter = false;
        Performance performance{ row.midi, 48000, transport.host(),
                                 [&](std::int64_t start)
                                 {
                                     auto c = choices;
                                     c.arpeggiator.on = start < row.arpOff;
                                     return c;
                                 },
                                 transport.cuts() };
        performance.afterBlock = [&](NuboAudioProcessor& processor, std::int64_t end)
        {
            const bool held = anyVoiceHoldsANote(processor.engine) || processor.engine.sustainPedal;
            (end - blockSize <= row.endsAt ? heldBefore : heldAfter) |= held;
        };
        perform(performance, blockSize);
        EXPECT_TRUE(heldBefore) << "the pattern plays";
        EXPECT_FALSE(heldAfter);
    }
}

// Choosing another sound (the engine is reset) keeps the latched chord playing.
TEST(SongPlayback, ALatchedChordPlaysOnThroughASoundChange)
{
    bool playsAfter = false;
    auto choices = arpeggiatorOn();
    choices.arpeggiator.latch = true;
    Performance performance{ chord(0, 5000), 48000, playingAt(120.0), always(choices) };
    performance.beforeBlock = [](NuboAudioProcessor& processor, std::int64_t start)
    {
        if (start == 12032)
            processor.apvts.replaceState(processor.apvts.copyState());
    };
    performance.afterBlock = [&](NuboAudioProcessor& processor, std::int64_t end)
    {
        if (end > 12288)
            playsAfter |= anyVoiceHoldsANote(processor.engine);
    };
    perform(performance, 256);
    EXPECT_TRUE(playsAfter);
}

// The pedal held before the arpeggiator turns on no longer holds the engine's notes.
TEST(SongPlayback, TurningTheArpeggiatorOnLetsGoOfTheSustainPedal)
{
    bool sustainedBefore = false, sustainedAfter = true;
    Performance performance{ { { 0, juce::MidiMessage::controllerEvent(1, 64, 127) },
                               { 0, juce::MidiMessage::noteOn(1, 60, 0.8f) },
                               { 100, juce::MidiMessage::noteOff(1, 60) } },
                             4096,
                             playingAt(120.0),
                             [](std::int64_t start) { return start < 2048 ? TempoChoices{} : arpeggiatorOn(); } };
    performance.afterBlock = [&](NuboAudioProcessor& processor, std::int64_t end)
    {
        if (end == 2048)
            sustainedBefore = processor.engine.sustainPedal && anyVoiceHoldsANote(processor.engine);
        if (end == 4096)
            sustainedAfter = processor.engine.sustainPedal || anyVoiceHoldsANote(processor.engine);
    };
    perform(performance, 256);
    EXPECT_TRUE(sustainedBefore);
    EXPECT_FALSE(sustainedAfter);
}

// The Standalone counts as stopped at its own tempo, whatever its play head says; the
// plug-in formats leave that tempo alone (here a host reporting nothing: the default 120).
TEST(SongPlayback, TheStandaloneRunsAtItsOwnTempo)
{
    const struct
    {
        juce::AudioProcessor::WrapperType format;
        std::int64_t stepLength;
    } rows[] = { { juce::AudioProcessor::wrapperType_Standalone, 8000 },
                 { juce::AudioProcessor::wrapperType_Undefined, 6000 } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.format);
        auto choices = arpeggiatorOn();
        choices.ownTempo = 90.0;
        Performance performance{ chord(1001, 40000), 40000,
                                 [&](std::int64_t start)
                                 {
                                     return row.format == juce::AudioProcessor::wrapperType_Standalone
                                                ? std::optional<HostTime>(playingAt(150.0)(start))
                                                : std::nullopt;
                                 },
                                 always(choices) };
        performance.format = row.format;
        const auto onsets = perform(performance, 1).onsets;
        ASSERT_GT(onsets.size(), 3u);
        for (std::size_t k = 0; k < onsets.size(); ++k)
            EXPECT_EQ(onsets[k].sample, 1001 + static_cast<std::int64_t>(k) * row.stepLength) << "step " << k;
    }
}

// In an MPE zone each step sounds on its key's member channel, with that channel's bend.
TEST(SongPlayback, ArpeggiatorStepsSoundOnTheirKeysChannels)
{
    bool bent = false;
    Performance performance{ { { 0, juce::MidiMessage::pitchWheel(3, 12000) },
                               { 0, juce::MidiMessage::noteOn(2, 60, 0.8f) },
                               { 0, juce::MidiMessage::noteOn(3, 64, 0.8f) } },
                             30000,
                             playingAt(120.0),
                             always(arpeggiatorOn()) };
    performance.beforeBlock = [](NuboAudioProcessor& processor, std::int64_t start)
    {
        if (start == 0)
        {
            MpeSettings lowerZone;
            lowerZone.configure(MpeSettings::lowerMaster, 15);
            processor.mpe.setSettings(lowerZone);
        }
    };
    performance.afterBlock = [&](NuboAudioProcessor& processor, std::int64_t)
    {
        for (const auto& voice : processor.engine.voices)
            bent |= voice.note == 64 && std::abs(voice.pitchBendFactor - 1.0f) > 0.01f;
    };
    const auto onsets = perform(performance, 1).onsets;
    ASSERT_GE(onsets.size(), 4u);
    for (const auto& onset : onsets)
        EXPECT_EQ(onset.channel, onset.note % 12 == 0 ? 1 : 2) << "note " << onset.note << " at " << onset.sample;
    EXPECT_TRUE(bent) << "the note on channel 3 takes its channel's bend";
}
