/*
 * Parses a whole argument as a finite double or a decimal integer, and formats a double with at
 * most four decimals and no trailing zeros.
 */
#include "tools/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

std::optional<double> parseNumber(const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    if (utf8.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(utf8.c_str(), &end);
    // The check on end refuses trailing text such as "12abc"; the isfinite check refuses "inf",
    // "nan" and overflow to infinity.
    if (*end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<juce::int64> parseInteger(const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    if (utf8.empty())
        return std::nullopt;
    char* end = nullptr;
    // errno is cleared first so that ERANGE can only come from this strtoll call.
    errno = 0;
    const long long value = std::strtoll(utf8.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE)
        return std::nullopt;
    return static_cast<juce::int64>(value);
}

juce::String formatNumber(double value)
{
    auto text = juce::String(value, 4);
    if (text.containsChar('.'))
        text = text.trimCharactersAtEnd("0").trimCharactersAtEnd(".");
    return text == "-0" ? juce::String("0") : text;
}
