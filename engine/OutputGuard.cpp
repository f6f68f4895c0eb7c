#include "engine/OutputGuard.h"

#include <algorithm>
#include <cmath>

void guardOutput(float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float sample = samples[i];
        if (!(std::abs(sample) <= 2.0f)) // also true for NaN
        {
            std::fill(samples, samples + numSamples, 0.0f);
            return;
        }
        samples[i] = std::clamp(sample, -1.0f, 1.0f);
    }
}
