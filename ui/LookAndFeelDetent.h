#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of the stepped knobs: a short marker on the track shows the chosen step
// instead of a value arc.
class LookAndFeelDetent : public juce::LookAndFeel_V4
{
public:
    LookAndFeelDetent();
    ~LookAndFeelDetent() override;

    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    static constexpr float markerHalfWidth = 0.075f;
};
