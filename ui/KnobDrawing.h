#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Where a knob's parts go inside a rotary area of the given width (the height is not
// used, so knobs of one width look alike whatever their text box).
struct KnobGeometry
{
    juce::Point<float> centre;
    float radius;
    float faceDiameter;
    float pointerLength;
    float pointerThickness;

    static KnobGeometry forArea(float x, float y, float width);
};

// Draws a knob: the black track over the whole sweep, the value arc (only when the
// slider is enabled), the face and the pointer at toAngle.
void drawKnob(juce::Graphics& g, const KnobGeometry& knob, float startAngle, float endAngle, float toAngle,
              juce::Range<float> valueArc, juce::Slider& slider);

// Window background and knob colours, shared by the default and the stepped knobs' looks.
void setKnobColours(juce::LookAndFeel& lookAndFeel);
