#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws a control's caption centred in its band, shortened with an ellipsis if too long.
inline void drawCaption(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, float height,
                        juce::Colour colour)
{
    g.setFont(height);
    g.setColour(colour);
    g.drawText(text, area, juce::Justification::centred, true);
}
