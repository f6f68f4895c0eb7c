#pragma once

#include <juce_dsp/juce_dsp.h>

// The framework's ladder filter, stepped one sample at a time exactly as its process()
// steps a one-channel block: the cutoff and resonance smoothers advance, then the
// ladder runs with its drive saturation.
class VoiceFilter : public juce::dsp::LadderFilter<float>
{
public:
    float processNextSample(float input) noexcept
    {
        updateSmoothers();
        return processSample(input, 0);
    }
};
