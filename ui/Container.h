#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A group box: an optional rounded grey frame with a title strip along its bottom
// edge, and an optional picture squeezed into 320 x 50 pixels.
class Container : public juce::Component
{
public:
    void paint(juce::Graphics& g) override;
    void resized() override;

    bool drawFrame = false;
    juce::String title;
    juce::Image image;
    juce::Point<int> imagePosition;

    static constexpr int titleHeight = 15;
    static constexpr int imageWidth = 320;
    static constexpr int imageHeight = 50;

private:
    void paintFrame(juce::Graphics& g);
};
