/*
 * The editor's default LookAndFeel sets the typeface and colours, then draws rotary and linear
 * sliders. Rotary knobs share their layout and painting with the stepped look through KnobGeometry
 * and drawKnob. The value arc runs from the start of the sweep to the value. Linear sliders are
 * drawn flat, except bar sliders, which are left to LookAndFeel_V4.
 */
#include "ui/LookAndFeel.h"

#include "resources/Assets.h"
#include "ui/KnobDrawing.h"
#include "ui/Palette.h"

namespace
{
constexpr float faderInset = 10.0f;
constexpr float faderCapHeight = 10.0f;
constexpr float faderLineOffset = 2.0f;
} // namespace

LookAndFeel::LookAndFeel()
{
    // The default sans-serif face is built from font data embedded in the binary, so no installed
    // font is needed.
    setDefaultSansSerifTypeface(juce::Typeface::createSystemTypefaceFor(
        Assets::rubikLightFont, static_cast<size_t>(Assets::rubikLightFontSize)));

    // Window and knob colours come from the helper shared with the stepped knobs, so both looks
    // match.
    setKnobColours(*this);
    setColour(juce::TextButton::buttonColourId, Palette::buttonOff);
    setColour(juce::TextButton::buttonOnColourId, Palette::buttonOn);
    setColour(juce::TextButton::textColourOnId, Palette::buttonTextOn);
    setColour(juce::ComboBox::outlineColourId, Palette::comboOutline);
}

LookAndFeel::~LookAndFeel() = default;

void LookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int, float sliderPos,
                                   float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto knob = KnobGeometry::forArea(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width));
    // sliderPos is the slider's proportion from 0 to 1. For example, start 2.5, end 8.5 and
    // sliderPos 0.5 give 2.5 + 0.5 × 6 = 5.5.
    const float toAngle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    // The value arc spans from the start of the sweep to the pointer.
    drawKnob(g, knob, rotaryStartAngle, rotaryEndAngle, toAngle, { rotaryStartAngle, toAngle }, slider);
}

// A flat fader: track colour above the thumb, back colour below it, and a cap at the
// thumb crossed by a thin line. Horizontal sliders show only the track; bars (a dialog's
// number fields) are the framework's.
void LookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                   float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                   juce::Slider& slider)
{
    // Bars go to the base class unchanged.
    if (slider.isBar())
    {
        LookAndFeel_V4::drawLinearSlider(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    const auto track = slider.findColour(juce::Slider::trackColourId);
    const auto back = slider.findColour(juce::Slider::backgroundColourId);
    const auto thumb = slider.findColour(juce::Slider::thumbColourId);

    const float left = static_cast<float>(x) + faderInset;
    // The width loses 10 twice, clamped at zero each time. A width of 60 gives 40, and a width of
    // 15 gives 0.
    const float innerWidth = static_cast<float>(juce::jmax(juce::jmax(width - 10, 0) - 10, 0));
    g.setColour(track);
    g.fillRect(left, static_cast<float>(y), innerWidth, static_cast<float>(height));

    // Horizontal sliders stop after the track fill.
    if (!slider.isVertical())
        return;

    const float thumbTop = static_cast<float>(y + height) + sliderPos - maxSliderPos;
    g.setColour(back);
    g.fillRect(left, thumbTop, innerWidth, maxSliderPos - sliderPos);
    g.setColour(thumb);
    g.fillRect(left, thumbTop, innerWidth, faderCapHeight);

    const juce::Line<float> line(static_cast<float>(x), thumbTop + faderLineOffset, static_cast<float>(width),
                                 thumbTop + faderLineOffset);
    g.setColour(back);
    g.drawLine(line.withShortenedEnd(faderInset).withShortenedStart(faderInset));
}
