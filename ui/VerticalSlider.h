#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A captioned vertical fader with its value below.
class VerticalSlider : public juce::Component
{
public:
    VerticalSlider();

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::Slider slider;
    juce::String label;
};
