#include "playback/ArpPattern.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace
{
using Mode = ArpPattern::Mode;

// Plays a script on a pattern and writes down the steps' notes. Words: +60 strikes key 60
// (+60/2 on channel 2), -60 releases it, P and p put the pedal down and up, L and l turn
// the latch on and off, and . plays a step, written as its note, or x with no key held.
std::string play(Mode mode, int octaves, const std::string& script)
{
    ArpPattern pattern;
    std::istringstream words(script);
    std::ostringstream steps;
    for (std::string word; words >> word;)
    {
        const auto slash = word.find('/');
        const int channel = slash == std::string::npos ? 0 : std::stoi(word.substr(slash + 1));
        if (word[0] == '+')
            pattern.press(std::stoi(word.substr(1)), 100, channel);
        else if (word[0] == '-')
            pattern.release(std::stoi(word.substr(1)), channel);
        else if (word == "P" || word == "p")
            pattern.setPedal(word == "P");
        else if (word == "L" || word == "l")
            pattern.setLatch(word == "L");
        else if (pattern.isEmpty())
            steps << "x ";
        else
        {
            const auto note = pattern.next(mode, octaves);
            steps << note.note << (note.channel != 0 ? "/" + std::to_string(note.channel) : "") << ' ';
        }
    }
    auto written = steps.str();
    if (!written.empty())
        written.pop_back();
    return written;
}

struct Row
{
    Mode mode;
    int octaves;
    const char* script;
    const char* steps;
};

constexpr const char* twelveSteps = ". . . . . . . . . . . .";

TEST(ArpPattern, StepOrderByModeOctavesAndKeys)
{
    const std::string one = "+60 ";
    const std::string three = "+64 +60 +67 ";          // struck out of order
    const std::string repeated = "+60 +64 +60/1 +64 "; // 60 again on another channel, 64 again on its own
    const std::string high = "+110 +118 ";
    const std::string wide = "+60 +76 "; // more than an octave
    const struct
    {
        Mode mode;
        int octaves;
        std::string keys;
        const char* steps;
    } rows[] = {
        { Mode::up, 1, one, "60 60 60 60 60 60 60 60 60 60 60 60" },
        { Mode::upDown, 1, one, "60 60 60 60 60 60 60 60 60 60 60 60" },
        { Mode::upDown, 2, one, "60 72 60 72 60 72 60 72 60 72 60 72" },
        { Mode::down, 3, one, "84 72 60 84 72 60 84 72 60 84 72 60" },
        { Mode::up, 1, three, "60 64 67 60 64 67 60 64 67 60 64 67" },
        { Mode::down, 1, three, "67 64 60 67 64 60 67 64 60 67 64 60" },
        { Mode::upDown, 1, three, "60 64 67 64 60 64 67 64 60 64 67 64" },
        { Mode::downUp, 1, three, "67 64 60 64 67 64 60 64 67 64 60 64" },
        { Mode::asPlayed, 1, three, "64 60 67 64 60 67 64 60 67 64 60 67" },
        { Mode::up, 2, three, "60 64 67 72 76 79 60 64 67 72 76 79" },
        { Mode::down, 2, three, "79 76 72 67 64 60 79 76 72 67 64 60" },
        { Mode::upDown, 2, three, "60 64 67 72 76 79 76 72 67 64 60 64" },
        { Mode::downUp, 2, three, "79 76 72 67 64 60 64 67 72 76 79 76" },
        { Mode::asPlayed, 2, three, "64 60 67 76 72 79 64 60 67 76 72 79" },
        { Mode::up, 4, three, "60 64 67 72 76 79 84 88 91 96 100 103" },
        { Mode::up, 2, wide, "60 76 72 88 60 76 72 88 60 76 72 88" },
        { Mode::up, 1, repeated, "60 60/1 64 60 60/1 64 60 60/1 64 60 60/1 64" },
        { Mode::upDown, 1, repeated, "60 60/1 64 60/1 60 60/1 64 60/1 60 60/1 64 60/1" },
        { Mode::asPlayed, 2, repeated, "60 64 60/1 72 76 72/1 60 64 60/1 72 76 72/1" },
        // Octave steps above note 127 are left out.
        { Mode::up, 3, high, "110 118 122 110 118 122 110 118 122 110 118 122" },
        { Mode::upDown, 4, high, "110 118 122 118 110 118 122 118 110 118 122 118" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.keys + "mode " + std::to_string(static_cast<int>(row.mode)) + ", " +
                     std::to_string(row.octaves) + " octaves");
        EXPECT_EQ(play(row.mode, row.octaves, row.keys + twelveSteps), row.steps);
    }
}

TEST(ArpPattern, KeysComeAndGoWithTheirPedalAndLatch)
{
    const Row rows[] = {
        // A key released mid-pattern: the pattern goes on from where it was.
        { Mode::up, 1, "+60 +64 +67 . . -60 . . .", "60 64 67 64 67" },
        { Mode::up, 1, "+60 +64 +67 . . -64 . .", "60 64 67 60" },
        { Mode::upDown, 1, "+60 +64 +67 . . . -67 . . .", "60 64 67 64 60 64" },
        { Mode::asPlayed, 1, "+67 +60 +64 . -60 . .", "67 64 67" },
        // A key struck mid-pattern joins it in its place.
        { Mode::up, 1, "+60 +67 . +64 . .", "60 64 67" },
        // All keys up ends the pattern; the next chord starts from its beginning.
        { Mode::up, 1, "+60 +64 . -60 -64 . +67 +62 . .", "60 x 62 67" },
        // The pedal holds released keys until it comes up.
        { Mode::up, 1, "P +60 +64 -60 -64 . . . p .", "60 64 60 x" },
        { Mode::up, 1, "+60 P +64 -64 . . p . .", "60 64 60 60" },
        // The latch holds the chord after the keys are released, until a new chord starts.
        { Mode::up, 1, "L +60 +64 -60 -64 . . . +67 . . -67 . .", "60 64 60 67 67 67 67" },
        { Mode::up, 1, "L +60 . +64 . -60 . -64 . +67 .", "60 64 60 64 67" },
        // Turning the latch off lets go of the keys it held and keeps those still down.
        { Mode::up, 1, "L +60 +64 -60 -64 . l .", "60 x" },
        { Mode::up, 1, "L +60 +64 -64 . . l . .", "60 64 60 60" },
        { Mode::up, 1, "L P +60 -60 l . p .", "60 x" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(play(row.mode, row.octaves, row.script), row.steps) << row.script;
}

TEST(ArpPattern, RandomRepeatsFromEachStartAndDrawsFromEveryNote)
{
    const std::string steps = "+64 +60 +67 . . . . . . . . . . . . . . . . . . . . . . . . . . . .";
    const std::string first = play(Mode::random, 2, steps);
    EXPECT_EQ(play(Mode::random, 2, steps), first);
    // The second chord, after all keys were up, starts the same sequence again.
    const std::string twice = play(Mode::random, 2, steps + " -64 -60 -67 " + steps);
    EXPECT_EQ(twice, first + " " + first);

    std::set<std::string> notes;
    std::istringstream words(first);
    for (std::string note; words >> note;)
        notes.insert(note);
    EXPECT_EQ(notes, (std::set<std::string>{ "60", "64", "67", "72", "76", "79" }));
}
} // namespace
