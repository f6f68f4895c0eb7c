#pragma once

#include "ui/WithPopupMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A captioned vertical fader with its value below.
class VerticalSlider : public juce::Component
{
public:
    VerticalSlider();

    void paint(juce::Graphics& g) override;
    void resized() override;

    WithPopupMenu<juce::Slider> slider;
    juce::String label;
};
