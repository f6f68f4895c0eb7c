/*
 * Tests that turn Scala scale and keyboard-map texts into a KeyboardTuning, check the frequency
 * each key gets and the one-line refusals of bad files, then play tuned notes through the engine.
 * tuningOf parses both texts, falls back to equal temperament or the standard mapping when a text
 * is empty, and builds the tuning with fromScala. The engine tests hand that tuning to a
 * SynthEngine through its keyboardTuning member before any note is played. One test drives
 * TuningExchange from a publishing thread while the test thread takes tables, and checks that each
 * table arrives whole and newer than the last.
 */
#include "EngineTestSupport.h"
#include "engine/KeyboardTuning.h"
#include "engine/TuningExchange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
// Twelve-tone equal temperament with key 69 at 440 Hz, so key 81 gives 880 Hz and key 57 gives 220
// Hz; keys outside a map's range are expected to keep these values.
double standardHz(int key)
{
    return 440.0 * std::exp2((key - 69) / 12.0);
}

// The text has a comment line, a description and the count, then one pitch per step in cents with
// six decimals; the last pitch is always 1200, the octave, and for 19 steps the first is
// 63.157895.
juce::String equalDivisions(int steps)
{
    juce::String text =
        "! " + juce::String(steps) + "-EDO\n" + juce::String(steps) + " equal steps\n" + juce::String(steps) + "\n";
    for (int step = 1; step <= steps; ++step)
        text << juce::String(1200.0 * step / steps, 6) << "\n";
    return text;
}

// Seven ratios in which the second carries text after the ratio; the last, 2, makes the scale
// repeat at the octave.
const juce::String justScale = "! just.scl\n"
                               "Just major, in ratios\n"
                               " 7\n"
                               "!\n"
                               " 9/8\n"
                               " 5/4 major third\n"
                               " 4/3\n"
                               " 3/2\n"
                               " 5/3\n"
                               " 15/8\n"
                               " 2\n";

// The white keys play the seven degrees, the black keys are silent; A below middle C is
// 220 Hz and only keys 36 to 96 are retuned.
const juce::String whiteKeyMap = "! white.kbm\n12\n36\n96\n60\n57\n220.0\n7\n"
                                 "0\nx\n1\nx\n2\n3\nx\n4\nx\n5\nx\n6\n";

// A key and the frequency it must sound; a frequency of 0 means the key must be unmapped rather
// than sound at 0 Hz.
struct Expected
{
    int key;
    double hz; // 0: silent
};

struct TuningCase
{
    const char* name;
    juce::String scale; // empty: equal temperament
    juce::String map;   // empty: the standard mapping
    std::vector<Expected> keys;
};

// Records any parse or build problem as a test failure and falls back to the standard tuning, so
// the frequency checks still run against something.
KeyboardTuning tuningOf(const TuningCase& c)
{
    const auto scale =
        c.scale.isEmpty() ? ScalaResult<Scale>{ Scale::equalTemperament(), {} } : ScalaFile::parseScale(c.scale);
    const auto map =
        c.map.isEmpty() ? ScalaResult<KeyboardMap>{ KeyboardMap::standard(), {} } : ScalaFile::parseKeyboardMap(c.map);
    EXPECT_TRUE(scale.value.has_value()) << scale.problem;
    EXPECT_TRUE(map.value.has_value()) << map.problem;
    // Without both parsed values there is nothing to build from, so the failures recorded above
    // stand and the standard tuning is returned.
    if (!scale.value || !map.value)
        return KeyboardTuning::standard();
    const auto tuning = KeyboardTuning::fromScala(*scale.value, *map.value);
    EXPECT_TRUE(tuning.value.has_value()) << tuning.problem;
    return tuning.value.value_or(KeyboardTuning::standard());
}
} // namespace

TEST(Tuning, ScaleAndMapTextsGiveTheKeysFrequencies)
{
    // Under the standard mapping key 69 is nine 19-EDO steps above key 60, so key 60 sits at
    // 440·2^(-9/19) ≈ 316.9 Hz; key 79 is one period of 19 steps up and key 41 one period down.
    const double base19 = 440.0 * std::exp2(-9.0 / 19.0);
    // Key 69 is nine degrees of the 3-note scale above key 60, which is three whole tritaves, so
    // key 60 is 440/27 ≈ 16.3 Hz and key 72, four tritaves up, is 440·3 = 1320 Hz.
    const double baseTritave = 440.0 / 27.0;
    // In the just case key 69 is degree 9, one octave plus 5/4, so key 60 is 440/2.5 = 176 Hz and
    // key 61 is 176·9/8 = 198 Hz. Under the white-key map, reference key 57 is entry 9 of the
    // octave below middle note 60, which is degree 5 − 7. That puts key 60 at 220·2/(5/3) = 264 Hz
    // and key 62 at 264·9/8 = 297 Hz. Key 61 maps to x, and keys 30 and 100 lie outside 36 to 96.
    const std::vector<TuningCase> cases{
        { "19 equal steps",
          equalDivisions(19),
          "",
          { { 60, base19 },
            { 61, base19 * std::exp2(1.0 / 19.0) },
            { 69, 440.0 },
            { 79, base19 * 2.0 },
            { 41, base19 / 2.0 } } },
        { "just intonation in ratios",
          justScale,
          "",
          { { 60, 176.0 },
            { 61, 198.0 },
            { 62, 220.0 },
            { 65, 293.0 + 1.0 / 3.0 },
            { 66, 330.0 },
            { 67, 352.0 },
            { 69, 440.0 },
            { 53, 88.0 } } },
        { "a white-key map with A3 at 220 Hz",
          justScale,
          whiteKeyMap,
          { { 57, 220.0 },
            { 60, 264.0 },
            { 61, 0.0 },
            { 62, 297.0 },
            { 64, 330.0 },
            { 72, 528.0 },
            { 48, 132.0 },
            { 30, standardHz(30) },
            { 100, standardHz(100) } } },
        { "a scale that repeats at 3/1",
          "tritave\n3\n5/4\n3/2\n3/1\n",
          "",
          { { 60, baseTritave }, { 61, baseTritave * 1.25 }, { 63, baseTritave * 3.0 }, { 72, 1320.0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto tuning = tuningOf(c);
        for (const auto& key : c.keys)
        {
            SCOPED_TRACE(key.key);
            // A key must count as mapped exactly when a frequency above 0 is expected, so silent
            // keys are checked for being unmapped and not for a frequency.
            EXPECT_EQ(tuning.isMapped(key.key), key.hz > 0.0);
            if (key.hz > 0.0)
            {
                // The comparison is in cents, so the 0.001 tolerance is the same relative error at
                // 16 Hz as at 1320 Hz.
                EXPECT_NEAR(1200.0 * std::log2(tuning.frequency(key.key) / key.hz), 0.0, 0.001);
            }
        }
    }
}

// The engine then computes every sample exactly as without a scale.
TEST(Tuning, TwelveEqualStepsInCentsIsExactlyTheStandardTuning)
{
    // equalDivisions writes each step with six decimals, such as 100.000000, so parsing must land
    // on the standard values without any rounding residue for this equality to hold.
    const auto tuning = tuningOf({ "12-EDO", equalDivisions(12), "", {} });
    EXPECT_TRUE(tuning == KeyboardTuning::standard());
    for (int key = 0; key < KeyboardTuning::numKeys; ++key)
        EXPECT_EQ(tuning.pitch(key), static_cast<float>(key));
}

TEST(Tuning, RefusedFilesSayWhyInOneLine)
{
    struct Refused
    {
        const char* name;
        bool isMap;
        juce::String text;
        const char* problem;
    };
    // Each fragment only has to appear somewhere in the refusal. The map cases show the header
    // order the parser reads: size, first note, last note, middle note, reference note, reference
    // frequency and octave degree, then one entry per line. Four hundred nines overflow any
    // double, so that pitch is refused as not a pitch.
    const Refused cases[] = {
        { "fewer pitches than the count", false, "short\n3\n100.0\n200.0\n", "has 3 notes but lists 2 pitches" },
        { "more pitches than the count", false, "long\n1\n100.0\n200.0\n",
          "line 4: the scale has 1 notes but lists more" },
        { "a count of zero", false, "empty\n0\n", "line 2: the scale has no pitches" },
        { "no count at all", false, "! only a description\nnothing else\n", "no note count" },
        { "a count that is not a number", false, "x\ntwelve\n",
          "line 2: the note count 'twelve' is not a whole number" },
        { "more than 1024 notes", false, "big\n1025\n", "at most 1024" },
        { "a zero ratio", false, "zero\n1\n0/1\n", "line 3: the ratio '0/1' is not above zero" },
        { "a negative ratio", false, "negative\n2\n-3/2\n2/1\n", "the ratio '-3/2' is not above zero" },
        { "a zero denominator", false, "zero\n1\n3/0\n", "the ratio '3/0' is not above zero" },
        { "a pitch that is not a number", false, "bad\n1\nfifth\n", "line 3: 'fifth' is not a pitch" },
        { "cents with text inside", false, "bad\n1\n70x.5\n", "'70x.5' is not a pitch" },
        { "cents beyond any number", false, "huge\n1\n" + juce::String::repeatedString("9", 400) + ".0\n",
          "is not a pitch" },
        { "a map that ends in its header", true, "12\n0\n127\n60\n69\n", "ends before its reference frequency" },
        { "a note out of range", true, "0\n0\n128\n60\n69\n440\n0\n", "line 3: the last note 128 is not between" },
        { "a last note below the first", true, "0\n60\n59\n60\n69\n440\n0\n", "the last note 59 is not between 60" },
        { "a frequency of zero", true, "0\n0\n127\n60\n69\n0.0\n0\n", "line 6: the reference frequency '0.0'" },
        { "a frequency that is not a number", true, "0\n0\n127\n60\n69\nA4\n0\n", "'A4' is not a number of Hz" },
        { "an entry that is no degree", true, "2\n0\n127\n60\n69\n440\n0\n0\ny\n", "line 9: 'y' is neither" },
        { "more entries than keys", true, "1\n0\n127\n60\n69\n440\n0\n0\n1\n", "line 9: the map has 1 keys" },
        { "a map larger than 1024 keys", true, "1025\n0\n127\n60\n69\n440\n0\n", "line 1: the map size 1025" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto problem =
            c.isMap ? ScalaFile::parseKeyboardMap(c.text).problem : ScalaFile::parseScale(c.text).problem;
        EXPECT_TRUE(problem.contains(c.problem)) << problem;
        // containsAnyOf fails on either a carriage return or a line feed, so the refusal must fit
        // on one line.
        EXPECT_FALSE(problem.containsAnyOf("\r\n")) << problem;
    }
}

TEST(Tuning, FilesMustBeSmallUtf8Text)
{
    // The three header lines plus 65536 '!' bytes put the text past 64 KiB, so the size is refused
    // before any parsing.
    const juce::String big = "big\n1\n2/1\n" + juce::String::repeatedString("!", 64 * 1024);
    EXPECT_EQ(ScalaFile::decode(big.toRawUTF8(), big.getNumBytesAsUTF8()).problem, "the file is larger than 64 KiB");

    // The lone byte 0xE9 starts a three-byte UTF-8 sequence that the following newline does not
    // continue.
    const char latin1[] = "caf\xe9\n1\n2/1\n";
    EXPECT_EQ(ScalaFile::decode(latin1, sizeof(latin1) - 1).problem, "the file is not UTF-8 text");
    // sizeof − 1 drops only the terminating NUL, so the embedded NUL byte stays inside the decoded
    // span.
    const char withNul[] = "a\0b\n1\n2/1\n";
    EXPECT_EQ(ScalaFile::decode(withNul, sizeof(withNul) - 1).problem, "the file is not UTF-8 text");

    // The text starts with the UTF-8 byte order mark and ends in CRLF. After decoding, the comment
    // line must be skipped, the description must be the first other line, and the trailing \r must
    // not spoil the pitch.
    const char withMark[] = "\xef\xbb\xbf! comment\nDescription\n1\n2/1\r\n";
    const auto text = ScalaFile::decode(withMark, sizeof(withMark) - 1);
    ASSERT_TRUE(text.value.has_value());
    const auto scale = ScalaFile::parseScale(*text.value);
    ASSERT_TRUE(scale.value.has_value()) << scale.problem;
    EXPECT_EQ(scale.value->description, "Description");
}

TEST(Tuning, AMapWhoseReferenceKeyIsSilentCannotBePlayed)
{
    // Reference key 61 is one above middle note 60, so it takes entry 1 of the map, which is x;
    // the map itself parses even though it lists only two of its twelve entries.
    const auto map = ScalaFile::parseKeyboardMap("12\n0\n127\n60\n61\n440\n12\n0\nx\n");
    ASSERT_TRUE(map.value.has_value()) << map.problem;
    const auto tuning = KeyboardTuning::fromScala(Scale::equalTemperament(), *map.value);
    EXPECT_FALSE(tuning.value.has_value());
    EXPECT_EQ(tuning.problem, "the keyboard map's reference note 61 plays no scale degree");
}

// Tables published while the audio side takes them arrive whole: each one written holds
// a single value in every key.
TEST(Tuning, TheExchangeHandsOverWholeTablesWithoutTearing)
{
    // A fresh exchange has nothing to hand over.
    TuningExchange exchange;
    EXPECT_EQ(exchange.takeNewest(), nullptr);

    // Table i holds i in every key, so a torn table would mix two values and a stale table would
    // not exceed the last value seen.
    constexpr int tables = 20000;
    std::thread publisher(
        [&exchange]
        {
            KeyboardTuning tuning = KeyboardTuning::standard();
            for (int i = 1; i <= tables; ++i)
            {
                tuning.pitches.fill(static_cast<float>(i));
                exchange.publish(tuning);
            }
        });

    float newest = 0.0f;
    // The loop busy-polls until table 20000 has been taken. Tables in between may be skipped,
    // because each one taken only has to be newer than the previous.
    while (newest < static_cast<float>(tables))
    {
        if (const auto* taken = exchange.takeNewest())
        {
            for (const float pitch : taken->pitches)
                ASSERT_EQ(pitch, taken->pitches[0]);
            ASSERT_GT(taken->pitches[0], newest);
            newest = taken->pitches[0];
        }
    }
    publisher.join();
    // Once the final table has been taken and the publisher has finished, nothing newer remains,
    // so the exchange returns null again.
    EXPECT_EQ(exchange.takeNewest(), nullptr);
}

namespace
{
// oscMix 0 and no filter envelope: the output is the bank's saw alone.
std::unique_ptr<SynthEngine> tunedEngine(const KeyboardTuning& tuning, std::vector<EngineTest::Setting> settings = {})
{
    // These settings are appended after the caller's, so every caller gets the bare saw whose
    // frequency measureFrequency reads.
    settings.insert(settings.end(), { { Param::oscMix, 0.0f }, { Param::filterEnv, 0.0f } });
    auto engine = EngineTest::makeEngine(EngineTest::patch(settings));
    // The tuning is assigned directly on the engine after it is made and before any note is
    // played.
    engine->keyboardTuning = tuning;
    return engine;
}

double renderedHz(SynthEngine& engine, double seconds, double skipSeconds)
{
    constexpr float rate = 48000.0f;
    // One second is 48000 samples at this rate. The first skipSeconds are left out of the
    // measurement so that the attack and any glide have settled.
    const auto out = EngineTest::render(engine, static_cast<int>(rate * seconds));
    return EngineTest::measureFrequency(out.left, rate, static_cast<std::size_t>(rate * skipSeconds));
}
} // namespace

TEST(TunedEngine, NineteenEqualStepsSoundWithinACent)
{
    const auto tuning = tuningOf({ "19-EDO", equalDivisions(19), "", {} });
    for (const int key : { 60, 63, 69, 74 })
    {
        SCOPED_TRACE(key);
        // Each key gets a new engine, so no earlier voice or glide carries over. Param::tuning 30
        // is expected to raise every note by 30 cents, hence the 2^(30/1200) factor below.
        auto engine = tunedEngine(tuning, { { Param::tuning, 30.0f } });
        engine->noteOn(key, 100);
        const double expected = tuning.frequency(key) * std::exp2(30.0 / 1200.0);
        EXPECT_NEAR(EngineTest::cents(renderedHz(*engine, 1.0, 0.2), expected), 0.0, 1.0);
    }
}

TEST(TunedEngine, MonoGlideBetweenTunedNotesEndsOnTheTunedPitch)
{
    const auto tuning = tuningOf({ "just", justScale, whiteKeyMap, {} });
    // Mono mode with glide mode 2 makes the second note glide from key 60's 264 Hz towards key
    // 64's 330 Hz under the white-key map.
    auto engine =
        tunedEngine(tuning, { { Param::polyMode, 0.0f }, { Param::glideMode, 2.0f }, { Param::glideRate, 60.0f } });
    engine->noteOn(60, 100);
    // 4800 samples, 0.1 s at 48 kHz, let the first note sound before the glide starts.
    EngineTest::render(*engine, 4800);
    engine->noteOn(64, 100);
    // The window from 1.5 s to 2 s checks where the glide lands. The tuned 330 Hz is about 2 cents
    // from key 64's standard 329.6 Hz, so the 1-cent tolerance tells the two apart.
    EXPECT_NEAR(EngineTest::cents(renderedHz(*engine, 2.0, 1.5), 330.0), 0.0, 1.0);
}

TEST(TunedEngine, AnUnmappedKeyStartsNoVoice)
{
    const auto tuning = tuningOf({ "just", justScale, whiteKeyMap, {} });
    // Both mono and poly modes must ignore key 61, which the white-key map leaves silent, and must
    // leave lastNote untouched.
    for (const float polyMode : { 0.0f, 1.0f })
    {
        auto engine = tunedEngine(tuning, { { Param::polyMode, polyMode } });
        engine->noteOn(61, 100);
        for (const auto& voice : engine->voices)
            EXPECT_FALSE(isActive(voice));
        EXPECT_EQ(engine->lastNote, 0);
    }
}
