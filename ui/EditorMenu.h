#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Nubo's own menu, opened by a right-click (or the platform's context click) on the
// editor's background: the canvas with the logo and the group boxes, not the controls.
// Each feature adds a section of items; lines separate the sections. The menu opens
// inside the editor's scaled canvas, at the editor's zoom, never as a window of its own.
class EditorMenu : public juce::MouseListener
{
public:
    using Section = std::function<void(juce::PopupMenu&)>;

    // Listens to the canvas and everything inside it.
    explicit EditorMenu(juce::Component& canvas);
    ~EditorMenu() override;

    void addSection(Section section);

    // The menu as it opens now.
    juce::PopupMenu createMenu() const;

    // Opens the menu at a point on the screen.
    void show(juce::Point<int> screenPosition);

    void mouseDown(const juce::MouseEvent& event) override;

private:
    juce::Component& canvas;
    std::vector<Section> sections;
};
