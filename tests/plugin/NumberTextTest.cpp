/*
 * Checks parseNumber and parseInteger against tables of text and expected results, where each
 * case's bytes are read into a juce::String as UTF-8. A case passes only if the parser accepts or
 * refuses as the table says and, when it accepts, returns exactly the expected value. The decimal
 * reader must take only an optional sign, digits with an optional point and exponent, and
 * whitespace around them, and must round correctly however long the text is. The integer reader
 * takes only whole decimal numbers that fit a juce::int64.
 */
#include "parameters/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
// The expected value for decimal texts too large for a double; negative overflow is checked
// against its negation.
constexpr double infinity = std::numeric_limits<double>::infinity();

// One decimal case; an empty expected means parseNumber must refuse the text.
struct NumberCase
{
    std::string text;
    std::optional<double> expected;
};

// Builds long digit runs, such as the 100 nines of an overflowing exponent.
std::string repeated(char c, size_t count)
{
    return std::string(count, c);
}

// 1 + 2^-53, exactly halfway between 1 and the next double.
const std::string halfwayAboveOne = "1.00000000000000011102230246251565404236316680908203125";
} // namespace

TEST(NumberText, ReadsTheGrammarAndNothingElse)
{
    const std::vector<NumberCase> cases{
        { "5", 5.0 },
        { "+5", 5.0 },
        { "-2.50e3", -2500.0 },
        { ".5", 0.5 },
        { "5.", 5.0 },
        { "-.25E+2", -25.0 },
        { "007", 7.0 },
        { "0.1", 0.1 },
        { " \t7\r\n ", 7.0 },
        { "1e-0000000000000000000001", 0.1 },
        { "-0", 0.0 },
        { "1e308", 1e308 },
        // Magnitudes beyond a double: infinite or zero, never wrapped.
        { "1e4294967297", infinity },
        { "1e18446744073709551617", infinity },
        { "15.0333e3080000000000", infinity },
        { "1e" + repeated('9', 100), infinity },
        { "-1e400", -infinity },
        { "1.8e308", infinity },
        { "1e-4294967297", 0.0 },
        { "-1e-400", 0.0 },
        // Long mantissas round correctly, whatever their length.
        { "0." + repeated('0', 500) + "1e501", 1.0 },
        { "1" + repeated('0', 400) + "e-400", 1.0 },
        { "0." + repeated('9', 1000), 1.0 },
        { halfwayAboveOne, 1.0 },
        { halfwayAboveOne + repeated('0', 900) + "1", std::nextafter(1.0, 2.0) },
        // Refused.
        { "", std::nullopt },
        { " ", std::nullopt },
        { ".", std::nullopt },
        { "-", std::nullopt },
        { "e5", std::nullopt },
        { "5e", std::nullopt },
        { "5e+", std::nullopt },
        { "0x10", std::nullopt },
        { "0x1p3", std::nullopt },
        { "inf", std::nullopt },
        { "-Infinity", std::nullopt },
        { "nan", std::nullopt },
        { "1,5", std::nullopt },
        { "1.2.3", std::nullopt },
        { "+-5", std::nullopt },
        { "5 dB", std::nullopt },
        { "1 2", std::nullopt },
        { "\xc2\xa0"
          "5",
          std::nullopt },
    };

    for (const auto& c : cases)
    {
        // Long cases are cut to 60 characters in the trace, so a 1000-digit mantissa doesn't flood
        // the failure output.
        SCOPED_TRACE(c.text.size() > 60 ? c.text.substr(0, 60) + "..." : c.text);
        const auto value = parseNumber(juce::String::fromUTF8(c.text.data(), static_cast<int>(c.text.size())));
        // Acceptance must match before the value is read; a mismatch ends the test, so the
        // dereferences below never reach an empty optional.
        ASSERT_EQ(value.has_value(), c.expected.has_value());
        if (value)
        {
            // Exact equality, with no tolerance. The long mantissas test the last bit:
            // halfwayAboveOne rounds to even at 1.0, while a single 1 placed 900 zeros further on
            // tips it to the next double.
            EXPECT_EQ(*value, *c.expected);
            // EXPECT_EQ treats -0.0 and +0.0 as equal, so the sign of a zero result, as from "-0"
            // or "-1e-400", has to be checked on its own.
            EXPECT_FALSE(*value == 0.0 && std::signbit(*value)) << "zero reads as +0";
        }
    }
}

TEST(NumberText, ReadsIntegersExactlyOrNotAtAll)
{
    const std::vector<std::pair<const char*, std::optional<juce::int64>>> cases{
        { "42", 42 },
        { "+7", 7 },
        { " -12 ", -12 },
        { "-0", 0 },
        { "9223372036854775807", std::numeric_limits<juce::int64>::max() },
        { "-9223372036854775808", std::numeric_limits<juce::int64>::min() },
        { "9223372036854775808", std::nullopt },
        { "-9223372036854775809", std::nullopt },
        { "1.0", std::nullopt },
        { "1e3", std::nullopt },
        { "0x10", std::nullopt },
        { "", std::nullopt },
        { "12a", std::nullopt },
    };

    // The int64 limits themselves are accepted; one past either limit must be refused rather than
    // wrapped.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parseInteger(text), expected) << text;
}
