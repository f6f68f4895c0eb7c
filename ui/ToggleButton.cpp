#include "ui/ToggleButton.h"

#include "ui/Captions.h"
#include "ui/Palette.h"

ToggleButton::ToggleButton()
{
    button.setSize(10, 10);
    button.setTopLeftPosition(15, 25);
    button.setWantsKeyboardFocus(false); // no typing here: the keys stay with the host
    addAndMakeVisible(button);
    setBounds(0, 0, button.getWidth() + 30, button.getHeight() + 25);
}

// The caption keeps to the left 40 pixels above the square, whatever the width.
void ToggleButton::paint(juce::Graphics& g)
{
    drawCaption(g, label, { 0, 0, 40, 15 }, 15.0f, Palette::caption);
}

void ToggleButton::resized() {}
