#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

// A one-line progress bar for a terminal, redrawn in place. It stays hidden for
// the first second, so quick renders print nothing, and when it is disabled
// (output not a terminal, or --quiet).
class ProgressBar
{
public:
    ProgressBar(std::ostream& terminal, bool enabled);
    ~ProgressBar();

    void update(double doneSeconds, double expectedSeconds);

    // Removes the bar from the line, if it was drawn.
    void clear();

private:
    std::ostream& stream;
    const bool enabled;
    const double startMs;
    double lastDrawMs = 0.0;
    bool drawn = false;
};
