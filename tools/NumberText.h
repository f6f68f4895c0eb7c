#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// A whole argument as a finite number, or nothing: no trailing text, no "nan" or "inf".
std::optional<double> parseNumber(const juce::String& text);

// A whole argument as a decimal integer, or nothing.
std::optional<juce::int64> parseInteger(const juce::String& text);

// A number as short as it reads: 100, 0.81, -12.5.
juce::String formatNumber(double value);
