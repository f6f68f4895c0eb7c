#pragma once

#include "ui/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Draws a control's caption centred in its band, shortened with an ellipsis if too long.
inline void drawCaption(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, float height,
                        juce::Colour colour)
{
    g.setFont(height);
    g.setColour(colour);
    g.drawText(text, area, juce::Justification::centred, true);
}

// A caption on the editor's top line, beside the version text: small, light, and
// transparent to the mouse.
inline void styleTopLineCaption(juce::Label& label, juce::Justification justification)
{
    label.setFont(15.0f);
    label.setColour(juce::Label::textColourId, Palette::caption);
    label.setJustificationType(justification);
    label.setInterceptsMouseClicks(false, false);
}
