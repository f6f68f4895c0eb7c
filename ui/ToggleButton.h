#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A captioned on/off square.
class ToggleButton : public juce::Component
{
public:
    ToggleButton();

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::TextButton button;
    juce::String label;
};
