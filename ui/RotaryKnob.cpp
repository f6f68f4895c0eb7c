/*
 * Lays out a knob under a 15-pixel caption strip. When showWaveform is set, each paint centres the
 * oscilloscope over the dial and names the slider so the display can pass mouse events to it.
 * Dimming covers only the dial with a translucent background veil.
 */
#include "ui/RotaryKnob.h"

#include "ui/Captions.h"
#include "ui/Palette.h"

namespace
{
constexpr int captionHeight = 15;
constexpr int textBoxHeight = 20;
constexpr int displayRaise = 9;
constexpr float veilAlpha = 0.65f;
} // namespace

RotaryKnob::RotaryKnob()
{
    slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    // The value box is read-only, as wide as the default bounds (100) and 20 pixels high.
    slider.setTextBoxStyle(juce::Slider::TextBoxBelow, true, defaultBounds.getWidth(), textBoxHeight);
    addAndMakeVisible(slider);
    setBounds(defaultBounds);
}

void RotaryKnob::resized()
{
    slider.setBounds(0, captionHeight, getWidth(), getHeight() - captionHeight);
}

// The display is attached on the first paint and re-centred on every one, so it follows
// whatever size the editor gives the knob.
void RotaryKnob::placeWaveformDisplay()
{
    // The display is centred, then raised 9 pixels: for the default 100 by 120 knob and a 100 by
    // 100 display, x = 50 - 50 = 0 and y = 60 - 50 - 9 = 1.
    waveformDisplay.setBounds(getWidth() / 2 - waveformDisplay.displayWidth / 2,
                              getHeight() / 2 - waveformDisplay.displayHeight / 2 - displayRaise,
                              waveformDisplay.displayWidth, waveformDisplay.displayHeight);
    addAndMakeVisible(waveformDisplay);
    slider.setName(WaveformDisplay::targetName);
    waveformDisplay.setAlwaysOnTop(true);
}

void RotaryKnob::paint(juce::Graphics& g)
{
    if (showWaveform)
        placeWaveformDisplay();

    drawCaption(g, label, { 0, 0, getWidth(), captionHeight }, 15.0f, Palette::caption);
    slider.setRotaryParameters(startAngle, endAngle, true);
}

void RotaryKnob::setDimmed(bool shouldBeDimmed)
{
    if (dimmed == shouldBeDimmed)
        return;
    dimmed = shouldBeDimmed;
    repaint();
}

void RotaryKnob::paintOverChildren(juce::Graphics& g)
{
    if (!dimmed)
        return;
    // getSliderLayout gives bounds relative to the slider, so adding the slider's position puts
    // the veil over the dial in the knob's coordinates.
    const auto dial = slider.getLookAndFeel().getSliderLayout(slider).sliderBounds + slider.getPosition();
    g.setColour(Palette::background.withAlpha(veilAlpha));
    g.fillRect(dial);
}
