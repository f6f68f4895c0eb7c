/*
 * An overlay marks the control that waits for a MIDI controller. It adds itself as a child of that
 * control, so it moves and sizes with it, and it paints a tinted rounded frame on top. While shown
 * it holds the keyboard focus, so Escape reaches onEscape; other keys pass on to its parents.
 */
#include "ui/LearnHighlight.h"

#include "ui/Palette.h"

namespace
{
constexpr float frameThickness = 2.0f;
constexpr float cornerSize = 6.0f;
constexpr float tintAlpha = 0.18f;
} // namespace

LearnHighlight::LearnHighlight()
{
    // With neither this component nor its children taking clicks, a click on the marked control
    // still reaches that control.
    setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(true);
    setAlwaysOnTop(true);
}

void LearnHighlight::showOver(juce::Component* control)
{
    // A null control means the highlight ends: it is hidden and detached from whatever control it
    // last covered.
    if (control == nullptr)
    {
        setVisible(false);
        if (auto* parent = getParentComponent())
            parent->removeChildComponent(this);
        return;
    }

    control->addAndMakeVisible(this);
    setBounds(control->getLocalBounds());
    toFront(false);
    grabKeyboardFocus();
}

void LearnHighlight::paint(juce::Graphics& g)
{
    // Inset by half the stroke so the whole frame line falls inside the bounds instead of being
    // clipped at the edge.
    const auto area = getLocalBounds().toFloat().reduced(frameThickness / 2.0f);
    g.setColour(Palette::buttonOn.withAlpha(tintAlpha));
    g.fillRoundedRectangle(area, cornerSize);
    g.setColour(Palette::buttonOn);
    g.drawRoundedRectangle(area, cornerSize, frameThickness);
}

bool LearnHighlight::keyPressed(const juce::KeyPress& key)
{
    // Returning false for any other key, or when no handler is set, lets the key travel on to the
    // parent components.
    if (key != juce::KeyPress::escapeKey || onEscape == nullptr)
        return false;
    onEscape();
    return true;
}
