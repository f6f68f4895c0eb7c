#pragma once

#include "ui/WaveformDisplay.h"
#include "ui/WithPopupMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A captioned knob with its value below; optionally carries the oscilloscope over its dial.
class RotaryKnob : public juce::Component
{
public:
    RotaryKnob();

    void paint(juce::Graphics& g) override;
    void resized() override;

    bool showWaveform = false;
    WithPopupMenu<juce::Slider> slider;
    juce::String label;
    juce::Rectangle<int> defaultBounds{ 0, 0, 100, 120 };
    WaveformDisplay waveformDisplay;

    static constexpr float startAngle = 1.25f * juce::MathConstants<float>::pi;
    static constexpr float endAngle = 2.75f * juce::MathConstants<float>::pi;

private:
    void placeWaveformDisplay();
};
