#include "engine/OutputGuard.h"

#include <algorithm>
#include <cmath>

// Checks the whole stretch first and clips afterwards: two passes the compiler vectorises.
void guardOutput(float* samples, int numSamples) noexcept
{
    int runaway = 0;
    for (int i = 0; i < numSamples; ++i)
        runaway |= std::abs(samples[i]) <= outputGuardRunaway ? 0 : 1; // NaN too

    if (runaway != 0)
    {
        std::fill(samples, samples + numSamples, 0.0f);
        return;
    }
    for (int i = 0; i < numSamples; ++i)
        samples[i] = std::clamp(samples[i], -1.0f, 1.0f);
}
