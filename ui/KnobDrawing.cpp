/*
 * Computes a knob's geometry from the width of its area and paints it: a track arc over the full
 * sweep, a value arc over the given range, a filled face circle and a pointer line at the given
 * angle. Colours come from the slider's colour IDs, which setKnobColours fills from the palette on
 * a look-and-feel.
 */
#include "ui/KnobDrawing.h"

#include "ui/Palette.h"

namespace
{
constexpr float arcThickness = 6.0f;

void strokeArc(juce::Graphics& g, const KnobGeometry& knob, float from, float to, juce::Colour colour)
{
    juce::Path arc;
    // Angles run clockwise from 12 o'clock, as addCentredArc takes them; true starts a new
    // sub-path.
    arc.addCentredArc(knob.centre.x, knob.centre.y, knob.radius, knob.radius, 0.0f, from, to, true);
    g.setColour(colour);
    g.strokePath(arc, juce::PathStrokeType(arcThickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}
} // namespace

KnobGeometry KnobGeometry::forArea(float x, float y, float width)
{
    // For a 100-wide area, halfWidth is (100 - 16 - 16) / 2 = 34 and halfHeight (100 - 8) / 2 =
    // 46, giving centre (x + 50, y + 46), radius 31, then 36, 25 and 3. A width of 32 or less
    // collapses halfWidth to 0.
    const float halfWidth = juce::jmax(juce::jmax(width - 16.0f, 0.0f) - 16.0f, 0.0f) / 2.0f;
    const float halfHeight = juce::jmax(juce::jmax(width, 0.0f) - 8.0f, 0.0f) / 2.0f;
    const float radius = halfWidth - 3.0f;
    return { { x + 16.0f + halfWidth, y + halfHeight },
             radius,
             halfWidth + 2.0f * (width / 100.0f),
             radius - 6.0f,
             3.0f * width / 100.0f };
}

void drawKnob(juce::Graphics& g, const KnobGeometry& knob, float startAngle, float endAngle, float toAngle,
              juce::Range<float> valueArc, juce::Slider& slider)
{
    const auto track = slider.findColour(juce::Slider::rotarySliderOutlineColourId, false);
    const auto fill = slider.findColour(juce::Slider::rotarySliderFillColourId, false);
    const auto thumb = slider.findColour(juce::Slider::thumbColourId, false);

    strokeArc(g, knob, startAngle, endAngle, track);
    // A disabled slider shows only the track, with no value arc.
    if (slider.isEnabled())
        strokeArc(g, knob, valueArc.getStart(), valueArc.getEnd(), fill);

    const auto face = juce::Rectangle<float>(knob.faceDiameter, knob.faceDiameter).withCentre(knob.centre);
    g.setColour(thumb);
    g.fillEllipse(face);
    g.drawEllipse(face, 1.0f);

    // Taking off a quarter turn makes angle 0 point straight up, since screen y grows downward.
    const float pointerAngle = toAngle - juce::MathConstants<float>::halfPi;
    const auto tip =
        knob.centre + juce::Point<float>(std::cos(pointerAngle), std::sin(pointerAngle)) * knob.pointerLength;
    g.drawLine({ knob.centre, tip }, knob.pointerThickness);
}

void setKnobColours(juce::LookAndFeel& lookAndFeel)
{
    lookAndFeel.setColour(juce::ResizableWindow::backgroundColourId, Palette::background);
    lookAndFeel.setColour(juce::Slider::rotarySliderOutlineColourId, Palette::knobTrack);
    lookAndFeel.setColour(juce::Slider::rotarySliderFillColourId, Palette::knobValue);
    lookAndFeel.setColour(juce::Slider::thumbColourId, Palette::knobFace);
}
