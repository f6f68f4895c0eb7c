/*
 * Lays out a vertical fader under a 15-pixel caption strip, with its value shown in a non-editable
 * 30 by 20 box below. Paint fills the look-and-feel background and then draws the caption in
 * white.
 */
#include "ui/VerticalSlider.h"

#include "ui/Captions.h"

namespace
{
constexpr int captionHeight = 15;
} // namespace

VerticalSlider::VerticalSlider()
{
    slider.setSliderStyle(juce::Slider::LinearVertical);
    slider.setTextBoxStyle(juce::Slider::TextBoxBelow, false, 30, 20);
    slider.setTextBoxIsEditable(false);
    addAndMakeVisible(slider);
    setBounds(0, 0, 40, 300);
}

void VerticalSlider::resized()
{
    slider.setBounds(0, captionHeight, getWidth(), getHeight() - captionHeight);
}

void VerticalSlider::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
    drawCaption(g, label, { 0, 0, getWidth(), captionHeight }, 13.0f, juce::Colours::white);
}
