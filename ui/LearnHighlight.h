#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The mark of a control that waits for a MIDI controller: a tinted frame laid over the
// whole control, letting every click through. It takes the keyboard focus so that
// Escape cancels.
class LearnHighlight : public juce::Component
{
public:
    LearnHighlight();

    // Covers `control` and takes the focus; null hides the highlight.
    void showOver(juce::Component* control);

    std::function<void()> onEscape;

    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
};
