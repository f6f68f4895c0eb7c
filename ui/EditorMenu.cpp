/*
 * Builds a context menu from sections that features register, with a line between sections, and
 * opens it asynchronously when a popup-menu click lands on any Container inside the watched
 * canvas. The listener is added to the canvas and all its children in the constructor and removed
 * in the destructor, so the canvas must outlive this object.
 */
#include "ui/EditorMenu.h"

#include "ui/Container.h"
#include "ui/MenuPlacement.h"

EditorMenu::EditorMenu(juce::Component& canvasToWatch) : canvas(canvasToWatch)
{
    canvas.addMouseListener(this, true);
}

EditorMenu::~EditorMenu()
{
    canvas.removeMouseListener(this);
}

void EditorMenu::addSection(Section section)
{
    sections.push_back(std::move(section));
}

juce::PopupMenu EditorMenu::createMenu() const
{
    juce::PopupMenu menu;
    for (const auto& section : sections)
    {
        // A separator goes in only once earlier sections have added items, so an empty first
        // section leaves no leading line.
        if (menu.getNumItems() > 0)
            menu.addSeparator();
        section(menu);
    }
    return menu;
}

void EditorMenu::show(juce::Point<int> screenPosition)
{
    // The one-pixel target area makes the menu open at the click point, inside the canvas found
    // from the watched component.
    createMenu().showMenuAsync(juce::PopupMenu::Options()
                                   .withTargetScreenArea({ screenPosition.x, screenPosition.y, 1, 1 })
                                   .withParentComponent(MenuPlacement::canvasOf(canvas)));
}

// The background is every group box (the canvas is one too); controls have their own clicks.
void EditorMenu::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu() && dynamic_cast<Container*>(event.eventComponent) != nullptr)
        show(event.getScreenPosition());
}
