/*
 * The stepped knobs' look uses the same colours, geometry and drawing as the default knobs. It
 * differs only in the arc that drawKnob is given: a short span centred on the pointer.
 */
#include "ui/LookAndFeelDetent.h"

#include "ui/KnobDrawing.h"

LookAndFeelDetent::LookAndFeelDetent()
{
    setKnobColours(*this);
}

LookAndFeelDetent::~LookAndFeelDetent() = default;

void LookAndFeelDetent::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int, float sliderPos,
                                         float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto knob = KnobGeometry::forArea(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width));
    const float toAngle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    // The marker spans 0.075 radians on each side of the pointer, so it is 0.15 wide at every
    // value. At toAngle 4.0 it runs from 3.925 to 4.075.
    drawKnob(g, knob, rotaryStartAngle, rotaryEndAngle, toAngle,
             { toAngle - markerHalfWidth, toAngle + markerHalfWidth }, slider);
}
