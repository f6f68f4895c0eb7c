/*
 * Draws progress on one line of the given stream, redrawing in place after a carriage return.
 * Redraws are throttled to one per interval after an initial hidden period. clear(), which the
 * destructor also calls, erases the line with an ANSI clear-line sequence.
 */
#include "tools/ProgressBar.h"

namespace
{
constexpr double hiddenForMs = 1000.0;
constexpr double redrawEveryMs = 100.0;
constexpr int barWidth = 30;
} // namespace

ProgressBar::ProgressBar(std::ostream& terminal, bool isEnabled)
    : stream(terminal), enabled(isEnabled), startMs(juce::Time::getMillisecondCounterHiRes())
{
}

ProgressBar::~ProgressBar()
{
    clear();
}

void ProgressBar::update(double doneSeconds, double expectedSeconds)
{
    const double now = juce::Time::getMillisecondCounterHiRes();
    // lastDrawMs starts at 0, so the first draw after the hidden second is never held back by the
    // redraw interval.
    if (!enabled || now - startMs < hiddenForMs || now - lastDrawMs < redrawEveryMs)
        return;
    lastDrawMs = now;

    // The release tail may run past the estimate: the bar then waits at its end.
    const double fraction = juce::jlimit(0.0, 1.0, doneSeconds / std::max(expectedSeconds, doneSeconds));
    // For example, a fraction of 0.5 gives 15 '#' followed by 15 '-'.
    const int filled = juce::roundToInt(fraction * barWidth);
    stream << "\r[" << std::string(static_cast<size_t>(filled), '#')
           << std::string(static_cast<size_t>(barWidth - filled), '-') << "] "
           << juce::String(juce::roundToInt(fraction * 100.0)).paddedLeft(' ', 3) << "%  "
           << juce::String(doneSeconds, 1) << " s" << std::flush;
    drawn = true;
}

void ProgressBar::clear()
{
    // "\r" returns to the start of the line, and "\033[K" erases from there to the end of the
    // line.
    if (drawn)
        stream << "\r\033[K" << std::flush;
    drawn = false;
}
