#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A widget whose popup-menu click (the right button) calls onPopupMenu instead of
// acting on the widget: a slider neither jumps nor drags, a button does not toggle.
// Without onPopupMenu the widget behaves as it always did. While the widget answers a
// turn of the mouse wheel it says so, so that a turn can be told from a drag.
template <typename Widget> class WithPopupMenu : public Widget
{
public:
    std::function<void()> onPopupMenu;

    bool isAnsweringWheel() const noexcept { return answeringWheel; }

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

    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        const juce::ScopedValueSetter<bool> turning(answeringWheel, true);
        Widget::mouseWheelMove(e, wheel);
    }

private:
    bool answeringWheel = false;

    bool isMenuClick(const juce::MouseEvent& e) const { return onPopupMenu != nullptr && e.mods.isPopupMenu(); }
};
