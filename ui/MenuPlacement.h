#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Menus of the editor open inside its scaled canvas (the component that carries the
// zoom), so the framework draws them at the editor's scale: a menu in a window of its
// own, or in the unscaled editor, would stay at 1x.
namespace MenuPlacement
{
// Makes `canvas` the canvas of everything inside it.
void markAsCanvas(juce::Component& canvas);

// The editor's canvas that holds `component` (or is it), or null outside an editor.
juce::Component* canvasOf(juce::Component& component);

// Options for a menu opened by a click on `target`, at the mouse, in its canvas.
juce::PopupMenu::Options atMouse(juce::Component& target);
} // namespace MenuPlacement
