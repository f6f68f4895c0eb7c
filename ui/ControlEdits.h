#pragma once

#include "parameters/ParameterTable.h"
#include "state/EditHistory.h"
#include "ui/WithPopupMenu.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// Records what the user does with the editor's knobs, faders and toggle as steps of the
// history: a drag from press to release, a double-click or Alt+click reset and a click
// on the toggle are one step each; wheel turns within half a second of each other make
// one step. Only the controls' own changes count: a controller or the host moving the
// parameter records nothing.
class ControlEdits : private juce::MouseListener
{
public:
    ControlEdits(juce::AudioProcessorValueTreeState& parameterTree, EditHistory& history);
    // Goes after the controls it is attached to (it listens to the toggle's mouse).

    void attach(WithPopupMenu<juce::Slider>& slider, Param::Index parameter);
    void attach(WithPopupMenu<juce::TextButton>& toggle, Param::Index parameter);

private:
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void record(Param::Index parameter, float before, bool byWheel);
    juce::RangedAudioParameter& parameterAt(Param::Index parameter) const;

    EditHistory& history;
    std::array<juce::RangedAudioParameter*, Param::count> parameters{};
    std::array<float, Param::count> valueAtStart{};
    std::array<bool, Param::count> turnedByWheel{};
    juce::Component::SafePointer<juce::Button> clickedToggle; // while the mouse is down on it
};
