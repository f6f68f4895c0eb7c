/*
 * A caption string above a button whose right-click can call a popup menu.
 */
#pragma once

#include "ui/WithPopupMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A captioned on/off square.
class ToggleButton : public juce::Component
{
public:
    ToggleButton();

    void paint(juce::Graphics& g) override;
    void resized() override;

    WithPopupMenu<juce::TextButton> button;
    juce::String label;
};
