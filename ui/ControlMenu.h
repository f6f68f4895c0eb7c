#pragma once

#include "state/EditHistory.h"
#include "state/MidiLearn.h"
#include "ui/EditorDialog.h"
#include "ui/LearnHighlight.h"
#include "ui/RotaryKnob.h"
#include "ui/ToggleButton.h"
#include "ui/VerticalSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>

// The right-click menu of every knob, fader and toggle: "Learn MIDI CC" (and "Forget
// CC n" once learned), "Default Value", "Enter Value…", a feature's own items for the
// parameter if any, then the host's own items for the parameter. A control that is learning shows a highlight until a
// controller binds it; Escape or choosing the item again cancels. Every change made through the menu is a step of the
// history.
class ControlMenu : private MidiLearn::Listener
{
public:
    enum Item
    {
        learnItem = 1,
        forgetItem,
        defaultValueItem,
        enterValueItem
    };

    // The host's own items come from the plug-in editor that holds `view`.
    ControlMenu(juce::Component& view, juce::AudioProcessorValueTreeState& parameterTree, MidiLearn& midiLearn,
                EditHistory& history);
    ~ControlMenu() override;

    // Gives a control its menu: a right-click on it opens the menu of `parameter`.
    void attach(RotaryKnob& knob, Param::Index parameter);
    void attach(VerticalSlider& fader, Param::Index parameter);
    void attach(ToggleButton& toggle, Param::Index parameter);

    using Section = std::function<void(juce::PopupMenu&)>;
    // Adds a section of a feature's own items to the menu of one parameter.
    void addSection(Param::Index parameter, Section section);

    juce::PopupMenu buildMenu(Param::Index parameter) const;
    void show(Param::Index parameter);
    // Does what the item with this result does (the host's own items act by themselves).
    void choose(Param::Index parameter, int item);

    const LearnHighlight& getHighlight() const { return highlight; }
    EditorDialog* getOpenDialog() const { return openDialog.getComponent(); }
    const juce::BubbleMessageComponent& getBubble() const { return bubble; }

private:
    void attach(juce::Component& control, std::function<void()>& onPopupMenu, Param::Index parameter);
    void addHostItems(juce::PopupMenu& menu, Param::Index parameter) const;
    void toggleLearning(Param::Index parameter);
    void forget(Param::Index parameter);
    void setValue(Param::Index parameter, float plainValue);
    void askForValue(Param::Index parameter);
    void takeTypedValue(Param::Index parameter, const juce::String& text);
    void showDialog(Param::Index parameter, std::unique_ptr<EditorDialog> dialog, std::function<void(int)> onResult);
    void tell(juce::Component& control, const juce::String& message);
    juce::String valuesTaken(Param::Index parameter) const;

    void midiLearnChanged() override;
    void controllerRefused(int controller) override;

    juce::Component& view;
    MidiLearn& midiLearn;
    EditHistory& history;
    std::array<juce::RangedAudioParameter*, Param::count> parameters{};
    std::array<juce::Component*, Param::count> controls{};
    std::array<Section, Param::count> sections{};
    int shownLearning = -1;
    int controllerBeforeLearning = ControllerMap::none;

    LearnHighlight highlight;
    juce::BubbleMessageComponent bubble;
    juce::Component::SafePointer<EditorDialog> openDialog;
};
