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
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

    // A dimmed knob draws its dial behind a veil of the background, its caption and value
    // as always: the knob still moves its parameter, but the parameter does nothing now.
    void setDimmed(bool shouldBeDimmed);
    bool isDimmed() const noexcept { return dimmed; }

    bool showWaveform = false;
    WithPopupMenu<juce::Slider> slider;
    juce::String label;
    juce::Rectangle<int> defaultBounds{ 0, 0, 100, 120 };
    WaveformDisplay waveformDisplay;

    static constexpr float startAngle = 1.25f * juce::MathConstants<float>::pi;
    static constexpr float endAngle = 2.75f * juce::MathConstants<float>::pi;

private:
    void placeWaveformDisplay();

    bool dimmed = false;
};
