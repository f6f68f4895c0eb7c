// Every library sound played through the engine with a phrase that suits its category and
// measured: its level against the factory sounds', clean samples, a measure of its kind,
// and its distance from every other sound.
#include "presets/FactoryPresets.h"
#include "presets/SoundLibrary.h"
#include "tests/plugin/SoundMeasures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iostream>
#include <map>

using namespace SoundMeasures;

namespace
{
// Phrases, one per way of playing. Their ends leave the notes' releases time to fade.

// Notes one after the other, each held 0.45 s of its 0.5 s.
Phrase repeatedNotes(std::initializer_list<int> keys)
{
    Phrase phrase{ {}, 3.0 };
    for (const int key : keys)
        phrase.notes.push_back({ 0.5 * static_cast<double>(phrase.notes.size()), 0.45, key, 100 });
    return phrase;
}

Phrase lowNotes()
{
    return repeatedNotes({ 36, 43, 31, 38, 36 });
}

Phrase shortNotes()
{
    return repeatedNotes({ 60, 67, 64, 72, 60 });
}

// A legato line: each note reaches a little into the next.
Phrase line()
{
    Phrase phrase{ {}, 3.4 };
    for (const int key : { 60, 64, 67, 72, 69, 65, 62 })
        phrase.notes.push_back({ 0.3 * static_cast<double>(phrase.notes.size()), 0.33, key, 96 });
    phrase.notes.push_back({ 2.1, 0.6, 60, 96 });
    return phrase;
}

Phrase heldChord()
{
    Phrase phrase{ {}, 3.5 };
    for (const int key : { 48, 55, 60, 64 })
        phrase.notes.push_back({ 0.0, 2.5, key, 90 });
    return phrase;
}

Phrase heldNote()
{
    return { { { 0.0, 3.0, 48, 100 } }, 3.5 };
}

// One phrase for all sounds, for comparing them: a low, a middle and a high note.
Phrase comparisonPhrase()
{
    return { { { 0.0, 0.9, 40, 100 }, { 1.0, 0.9, 55, 100 }, { 2.0, 0.9, 67, 100 } }, 3.4 };
}

double playedUntil(const Phrase& phrase)
{
    double end = 0.0;
    for (const auto& note : phrase.notes)
        end = std::max(end, note.start + note.length);
    return end;
}

constexpr double frameSeconds = 0.01;

// The time (s) from the first note to the first frame within 6 dB of the loudest while it is held.
double attackSeconds(const Render& render, const Phrase& phrase, const Param::Values&)
{
    const auto levels = levelCourse(render.mono, frameSeconds);
    const auto& first = phrase.notes.front();
    const auto held = levels.begin() + static_cast<long>((first.start + first.length) / frameSeconds);
    const double loudest = *std::max_element(levels.begin(), held);
    const auto reached = std::find_if(levels.begin(), held, [&](double level) { return level >= loudest - 6.0; });
    return static_cast<double>(reached - levels.begin()) * frameSeconds - first.start;
}

// How far (dB) a held note falls: from the loudest frame of its first 0.1 s to 0.4 s
// after it starts, averaged over the phrase's notes.
double decayDb(const Render& render, const Phrase& phrase, const Param::Values&)
{
    double sum = 0.0;
    for (const auto& note : phrase.notes)
    {
        double loudest = -200.0;
        for (double t = note.start; t < note.start + 0.1; t += frameSeconds)
            loudest = std::max(loudest, rmsDb(render.mono, t, t + frameSeconds));
        sum += loudest - rmsDb(render.mono, note.start + 0.39, note.start + 0.4);
    }
    return sum / static_cast<double>(phrase.notes.size());
}

// How far (dB) the level of held notes lies below its loudest at their end.
double sustainDropDb(const Render& render, const Phrase& phrase, const Param::Values&)
{
    const double end = playedUntil(phrase);
    const auto levels = levelCourse(render.mono, frameSeconds);
    const double loudest = *std::max_element(levels.begin(), levels.begin() + static_cast<long>(end / frameSeconds));
    return loudest - rmsDb(render.mono, end - 0.2, end);
}

// The range (dB) the level of held notes moves in, from 0.3 s on.
double levelRangeDb(const Render& render, const Phrase& phrase, const Param::Values&)
{
    const auto levels = levelCourse(render.mono, 0.05);
    const auto from = levels.begin() + 6, to = levels.begin() + static_cast<long>(playedUntil(phrase) / 0.05);
    return *std::max_element(from, to) - *std::min_element(from, to);
}

double lowShare(const Render& render, const Phrase& phrase, const Param::Values&)
{
    return powerShare(render.mono, 0.0, playedUntil(phrase), 0.0, 300.0);
}

double mono(const Render&, const Phrase&, const Param::Values& values)
{
    return values[Param::polyMode] == 0.0f ? 1.0 : 0.0;
}

// How far (octaves) the spectral centroid of a held note wanders.
double centroidRangeOctaves(const Render& render, const Phrase& phrase, const Param::Values&)
{
    const auto course = centroids(render.mono, 0.2, playedUntil(phrase), 0.05);
    const auto [low, high] = std::minmax_element(course.begin(), course.end());
    return std::log2(std::max(*high, 1.0) / std::max(*low, 1.0));
}

// How much brighter (octaves of centroid) the sound is after its first 0.1 s than at the start.
double brighteningOctaves(const Render& render, const Phrase&, const Param::Values&)
{
    const double start = centroids(render.mono, 0.0, 0.05, 0.05).front();
    const double later = centroids(render.mono, 0.1, 0.15, 0.05).front();
    return std::log2(std::max(later, 1.0) / std::max(start, 1.0));
}

struct Measure
{
    const char* name;
    double (*measure)(const Render&, const Phrase&, const Param::Values&);
    double atLeast, atMost;
};

struct Kind
{
    const char* category;
    Phrase (*phrase)();
    std::vector<Measure> measures;
};

const Measure quickAttack{ "attack to -6 dB (s)", attackSeconds, 0.0, 0.05 };

// What each category is played with and what it must show.
const Kind kinds[] = {
    { "Bass", lowNotes, { { "power below 300 Hz", lowShare, 0.6, 1.0 }, quickAttack } },
    // Mono, above the bass and holding its notes: a bass, pad or pluck filed here fails.
    { "Lead",
      line,
      { { "mono", mono, 1.0, 1.0 },
        { "power below 300 Hz", lowShare, 0.0, 0.5 },
        { "fall by the end of the last note (dB)", sustainDropDb, 0.0, 6.0 } } },
    { "Pad",
      heldChord,
      { { "attack to -6 dB (s)", attackSeconds, 0.08, 3.0 },
        { "fall by the end of held chords (dB)", sustainDropDb, 0.0, 12.0 } } },
    { "Keys", shortNotes, { { "fall 0.4 s into a note (dB)", decayDb, 6.0, 200.0 }, quickAttack } },
    { "Organ", heldChord, { { "level range while held (dB)", levelRangeDb, 0.0, 6.0 }, quickAttack } },
    { "Pluck", shortNotes, { { "fall 0.4 s into a note (dB)", decayDb, 6.0, 200.0 }, quickAttack } },
    { "Brass",
      heldChord,
      { { "brightening after the onset (octaves)", brighteningOctaves, 0.2, 10.0 },
        { "fall by the end of held chords (dB)", sustainDropDb, 0.0, 12.0 } } },
    { "Strings",
      heldChord,
      { { "fall by the end of held chords (dB)", sustainDropDb, 0.0, 9.0 },
        { "attack to -6 dB (s)", attackSeconds, 0.015, 3.0 } } },
    { "FX", heldNote, { { "centroid range while held (octaves)", centroidRangeOctaves, 0.5, 20.0 } } },
};

// Null for a category without measures.
const Kind* kindOf(const juce::String& category)
{
    const auto* kind =
        std::find_if(std::begin(kinds), std::end(kinds), [&](const Kind& k) { return category == k.category; });
    return kind != std::end(kinds) ? kind : nullptr;
}

std::vector<Param::Values> factoryValues()
{
    std::vector<Preset> presets;
    appendFactoryPresets(presets);
    std::vector<Param::Values> values;
    for (const auto& preset : presets)
        values.push_back(preset.values);
    return values;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// The factory sounds' median RMS level with a phrase.
double factoryMedianRmsDb(Phrase (*makePhrase)())
{
    static std::map<Phrase (*)(), double> medians;
    if (const auto known = medians.find(makePhrase); known != medians.end())
        return known->second;
    const auto phrase = makePhrase();
    std::vector<double> levels;
    for (const auto& values : factoryValues())
        levels.push_back(rmsDb(play(values, phrase).mono, 0.0, playedUntil(phrase)));
    return medians[makePhrase] = median(levels);
}
} // namespace

TEST(SoundLibraryQuality, EverySoundPlaysCleanlyAtTheFactoryLevelAndMeetsTheMeasureOfItsCategory)
{
    std::cout << "sound                 category   peak dBFS  RMS dB (factory)  measure\n";
    for (const auto& sound : SoundLibrary::sounds())
    {
        SCOPED_TRACE(sound.name);
        const auto* found = kindOf(sound.category);
        if (found == nullptr)
        {
            ADD_FAILURE() << "no measures for category " << sound.category;
            continue;
        }
        const auto& kind = *found;
        const auto phrase = kind.phrase();
        const auto render = play(sound.values, phrase);
        const double peak = peakDb(render);
        const double rms = rmsDb(render.mono, 0.0, playedUntil(phrase));
        const double factoryRms = factoryMedianRmsDb(kind.phrase);

        std::cout << sound.name.paddedRight(' ', 22) << sound.category.paddedRight(' ', 9)
                  << juce::String(peak, 1).paddedLeft(' ', 10) << juce::String(rms, 1).paddedLeft(' ', 9) << " ("
                  << juce::String(factoryRms, 1) << ")";
        for (const auto& measure : kind.measures)
        {
            const double value = measure.measure(render, phrase, sound.values);
            std::cout << "  " << measure.name << " " << juce::String(value, 2);
            EXPECT_GE(value, measure.atLeast) << measure.name;
            EXPECT_LE(value, measure.atMost) << measure.name;
        }
        std::cout << "\n";

        EXPECT_GE(peak, -9.0);
        EXPECT_LE(peak, -0.5);
        EXPECT_NEAR(rms, factoryRms, 6.0);
        EXPECT_LT(std::abs(mean(render.mono)), 0.01 * std::pow(10.0, peak / 20.0)) << "DC offset";
        EXPECT_TRUE(allSamplesNormal(render));
        for (const auto& note : phrase.notes)
            EXPECT_GT(rmsDb(render.mono, note.start, note.start + note.length), -40.0)
                << "note " << note.key << " at " << note.start << " s";
    }
}

// No two built-in sounds share all values, and none sounds nearly like another: the
// distance of their spectrograms with one phrase stays above half the smallest distance
// between two factory sounds.
TEST(SoundLibraryQuality, NoTwoSoundsAreAlike)
{
    const auto phrase = comparisonPhrase();
    std::vector<std::pair<juce::String, Param::Values>> sounds;
    for (const auto& values : factoryValues())
        sounds.emplace_back("factory " + juce::String(sounds.size()), values);
    const size_t factoryCount = sounds.size();
    for (const auto& sound : SoundLibrary::sounds())
        sounds.emplace_back(sound.name, sound.values);

    std::vector<std::vector<double>> spectrograms;
    for (const auto& sound : sounds)
        spectrograms.push_back(spectrogram(play(sound.second, phrase).mono));

    double factoryNearest = 1.0e9;
    for (size_t a = 0; a < factoryCount; ++a)
        for (size_t b = a + 1; b < factoryCount; ++b)
            factoryNearest = std::min(factoryNearest, distance(spectrograms[a], spectrograms[b]));
    const double threshold = 0.5 * factoryNearest;
    std::cout << "nearest factory sounds: " << factoryNearest << " dB apart; threshold " << threshold << " dB\n";

    for (size_t a = factoryCount; a < sounds.size(); ++a)
    {
        double nearest = 1.0e9;
        size_t nearestSound = 0;
        for (size_t b = 0; b < sounds.size(); ++b)
        {
            if (b == a)
                continue;
            EXPECT_NE(sounds[a].second, sounds[b].second) << sounds[a].first << " and " << sounds[b].first;
            if (const double d = distance(spectrograms[a], spectrograms[b]); d < nearest)
                std::tie(nearest, nearestSound) = std::make_pair(d, b);
        }
        std::cout << sounds[a].first.paddedRight(' ', 22) << " nearest " << sounds[nearestSound].first << " at "
                  << juce::String(nearest, 1) << " dB\n";
        EXPECT_GT(nearest, threshold) << sounds[a].first << " sounds like " << sounds[nearestSound].first;
    }
}
