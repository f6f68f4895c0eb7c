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

    // setDrive computes two powers; an unchanged drive is not set again.
    void setDriveIfChanged(float newDrive) noexcept
    {
        if (newDrive == appliedDrive)
            return;
        appliedDrive = newDrive;
        setDrive(newDrive);
    }

private:
    float appliedDrive = 0.0f; // below the filter's minimum of 1: the first setting applies
};
