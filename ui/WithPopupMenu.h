#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A widget whose popup-menu click (the right button) calls onPopupMenu instead of
// acting on the widget: a slider neither jumps nor drags, a button does not toggle.
// Without onPopupMenu the widget behaves as it always did.
template <typename Widget> class WithPopupMenu : public Widget
{
public:
    std::function<void()> onPopupMenu;

    void mouseDown(const juce::MouseEvent& e) override
    {
        if (isMenuClick(e))
            onPopupMenu();
        else
            Widget::mouseDown(e);
    }

    void mouseDrag(const juce::MouseEvent& e) override
    {
        if (!isMenuClick(e))
            Widget::mouseDrag(e);
    }

    void mouseUp(const juce::MouseEvent& e) override
    {
        if (!isMenuClick(e))
            Widget::mouseUp(e);
    }

    void mouseDoubleClick(const juce::MouseEvent& e) override
    {
        if (!isMenuClick(e))
            Widget::mouseDoubleClick(e);
    }

private:
    bool isMenuClick(const juce::MouseEvent& e) const { return onPopupMenu != nullptr && e.mods.isPopupMenu(); }
};
