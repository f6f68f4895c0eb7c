#include "ui/ControlEdits.h"

#include "parameters/ParameterLayout.h"
#include "state/EditSteps.h"

ControlEdits::ControlEdits(juce::AudioProcessorValueTreeState& parameterTree, EditHistory& editHistory)
    : history(editHistory)
{
    for (size_t i = 0; i < parameters.size(); ++i)
        parameters[i] = parameterTree.getParameter(allParameterIDs[i].getParamID());
}

juce::RangedAudioParameter& ControlEdits::parameterAt(Param::Index parameter) const
{
    return *parameters[static_cast<size_t>(parameter)];
}

// The slider tells of every change it makes as a drag, wheel turns and resets included.
void ControlEdits::attach(WithPopupMenu<juce::Slider>& slider, Param::Index parameter)
{
    const auto i = static_cast<size_t>(parameter);
    slider.onDragStart = [this, &slider, parameter, i]
    {
        valueAtStart[i] = parameterAt(parameter).getValue();
        turnedByWheel[i] = slider.isAnsweringWheel();
    };
    slider.onDragEnd = [this, parameter, i] { record(parameter, valueAtStart[i], turnedByWheel[i]); };
}

// The toggle tells of a click also when the parameter moved it (the host, a controller,
// an undo): only a click of the mouse, told while the mouse goes up, is a step. The
// parameter has followed the click when onClick runs; before, it held the other state.
void ControlEdits::attach(WithPopupMenu<juce::TextButton>& toggle, Param::Index parameter)
{
    toggle.addMouseListener(this, false);
    toggle.onClick = [this, &toggle, parameter]
    {
        if (clickedToggle.getComponent() != &toggle)
            return;
        clickedToggle = nullptr;
        record(parameter, toggle.getToggleState() ? 0.0f : 1.0f, false);
    };
}

void ControlEdits::mouseDown(const juce::MouseEvent& event)
{
    if (!event.mods.isPopupMenu())
        clickedToggle = dynamic_cast<juce::Button*>(event.eventComponent);
}

void ControlEdits::mouseUp(const juce::MouseEvent&)
{
    clickedToggle = nullptr;
}

void ControlEdits::record(Param::Index parameter, float before, bool byWheel)
{
    auto& changed = parameterAt(parameter);
    const float after = changed.getValue();
    if (juce::approximatelyEqual(before, after))
        return;
    const auto wheelTime = byWheel ? std::optional<juce::uint32>(juce::Time::getMillisecondCounter()) : std::nullopt;
    history.add(std::make_unique<ParameterStep>(changed, parameter, before, after, wheelTime));
}
