/*
 * A component is marked as the editor's canvas with a named property. canvasOf finds that mark on
 * a component or its nearest marked ancestor. atMouse builds menu options at the mouse with that
 * canvas as parent, so markAsCanvas must have run first.
 */
#include "ui/MenuPlacement.h"

namespace
{
const juce::Identifier canvasMark{ "nuboCanvas" };
} // namespace

void MenuPlacement::markAsCanvas(juce::Component& canvas)
{
    canvas.getProperties().set(canvasMark, true);
}

juce::Component* MenuPlacement::canvasOf(juce::Component& component)
{
    // The walk starts at the component itself and climbs parents, so the nearest marked component
    // wins.
    for (auto* inside = &component; inside != nullptr; inside = inside->getParentComponent())
        if (inside->getProperties().contains(canvasMark))
            return inside;
    return nullptr;
}

juce::PopupMenu::Options MenuPlacement::atMouse(juce::Component& target)
{
    // With no canvas found the parent is null, and the menu is placed as the framework does by
    // default.
    return juce::PopupMenu::Options().withTargetComponent(&target).withMousePosition().withParentComponent(
        canvasOf(target));
}
