#pragma once

#include "ui/FontOptions.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The preset box's look: a flat amber field with dark dot-matrix text, no frame and no
// arrow; its list opens inside the plug-in editor and marks the current entry with a ring.
class LookAndFeelPresetList : public juce::LookAndFeel_V4
{
public:
    LookAndFeelPresetList();
    ~LookAndFeelPresetList() override;

    juce::Path getTickShape(float height) override;
    juce::Font getPopupMenuFont() override;
    juce::Component* getParentComponentForMenuOptions(const juce::PopupMenu::Options& options) override;
    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;

private:
    juce::Path tickShape;
    FontOptions listFontOptions{ 14.0f, juce::Font::plain };
};
