#include "parameters/NumberText.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>

namespace
{
// Exponents are read saturating at this magnitude, far beyond any double, so that no
// count of digits overflows.
constexpr juce::int64 exponentLimit = 1'000'000'000;

// A double lies between about 4.9e-324 and 1.8e308: beyond these decimal exponents of
// the leading digit it is certainly infinite or zero.
constexpr juce::int64 overflowExponent = 400;
constexpr juce::int64 underflowExponent = -400;

// A halfway point between two doubles has at most 767 significant digits, so digits
// beyond these can only tip the rounding; one sticky digit stands for all of them.
constexpr size_t keptDigits = 800;

constexpr double infinity = std::numeric_limits<double>::infinity();

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view utf8Of(const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

class Scanner
{
public:
    explicit Scanner(std::string_view text) : p(text.data()), end(text.data() + text.size()) {}

    void skipSpace()
    {
        while (p != end && isSpace(*p))
            ++p;
    }

    bool atEnd() const { return p == end; }

    bool take(char c)
    {
        if (p == end || *p != c)
            return false;
        ++p;
        return true;
    }

    // Takes an optional sign; true when it is '-'.
    bool takeSign() { return !take('+') && take('-'); }

    std::string_view digits()
    {
        const auto* start = p;
        while (p != end && isDigit(*p))
            ++p;
        return { start, static_cast<size_t>(p - start) };
    }

private:
    const char* p;
    const char* const end;
};

// A number of the grammar: sign, digits before and after the point, exponent.
struct DecimalText
{
    bool negative = false;
    std::string_view whole, fraction;
    juce::int64 exponent = 0;
};

juce::int64 saturatingValue(std::string_view digits)
{
    juce::int64 value = 0;
    for (const char c : digits)
        value = std::min(value * 10 + (c - '0'), exponentLimit);
    return value;
}

std::optional<DecimalText> scanDecimal(std::string_view text)
{
    Scanner in(text);
    DecimalText number;
    in.skipSpace();
    number.negative = in.takeSign();
    number.whole = in.digits();
    if (in.take('.'))
        number.fraction = in.digits();
    if (number.whole.empty() && number.fraction.empty())
        return std::nullopt;

    if (in.take('e') || in.take('E'))
    {
        const bool negativeExponent = in.takeSign();
        const auto digits = in.digits();
        if (digits.empty())
            return std::nullopt;
        number.exponent = negativeExponent ? -saturatingValue(digits) : saturatingValue(digits);
    }

    in.skipSpace();
    if (!in.atEnd())
        return std::nullopt;
    return number;
}

// The double nearest to the number. Its significant digits (no leading or trailing
// zeros) and their exponent are handed to the library's correctly rounded conversion as
// a short, checked text; magnitudes far outside a double's range never reach it.
double nearestDouble(const DecimalText& number)
{
    std::string digits;
    digits.reserve(number.whole.size() + number.fraction.size());
    digits.append(number.whole).append(number.fraction);

    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return 0.0;
    const auto last = digits.find_last_not_of('0');
    const auto count = static_cast<juce::int64>(last - first + 1);

    // The value is digits[first..last] * 10^scale; its leading digit stands at 10^leading.
    const auto scale = number.exponent - static_cast<juce::int64>(number.fraction.size()) +
                       static_cast<juce::int64>(digits.size() - 1 - last);
    const auto leading = scale + count - 1;
    const double signedInfinity = number.negative ? -infinity : infinity;
    if (leading > overflowExponent)
        return signedInfinity;
    if (leading < underflowExponent)
        return 0.0;

    std::string text = number.negative ? "-" : "";
    if (static_cast<size_t>(count) <= keptDigits)
        text.append(digits, first, static_cast<size_t>(count));
    else
        text.append(digits, first, keptDigits).append("1");
    const auto written = static_cast<juce::int64>(text.size()) - (number.negative ? 1 : 0);
    text.append("e").append(std::to_string(leading - (written - 1)));

    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return leading > 0 ? signedInfinity : 0.0;
    return value == 0.0 ? 0.0 : value;
}
} // namespace

std::optional<double> parseNumber(const juce::String& text)
{
    const auto number = scanDecimal(utf8Of(text));
    if (!number)
        return std::nullopt;
    return nearestDouble(*number);
}

std::optional<juce::int64> parseInteger(const juce::String& text)
{
    Scanner in(utf8Of(text));
    in.skipSpace();
    const bool negative = in.takeSign();
    const auto digits = in.digits();
    in.skipSpace();
    if (digits.empty() || !in.atEnd())
        return std::nullopt;

    constexpr auto largest = static_cast<juce::uint64>(std::numeric_limits<juce::int64>::max());
    const juce::uint64 limit = negative ? largest + 1 : largest;
    juce::uint64 magnitude = 0;
    for (const char c : digits)
    {
        const auto digit = static_cast<juce::uint64>(c - '0');
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }

    if (!negative || magnitude == 0)
        return static_cast<juce::int64>(magnitude);
    return -static_cast<juce::int64>(magnitude - 1) - 1;
}

juce::String formatNumber(double value)
{
    auto text = juce::String(value, 4);
    if (text.containsChar('.'))
        text = text.trimCharactersAtEnd("0").trimCharactersAtEnd(".");
    return text == "-0" ? juce::String("0") : text;
}
