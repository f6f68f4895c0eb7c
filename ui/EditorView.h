#pragma once

#include "parameters/ParameterTable.h"
#include "presets/PresetManager.h"
#include "state/EditHistory.h"
#include "state/Microtuning.h"
#include "state/MidiLearn.h"
#include "state/MpeConfiguration.h"
#include "state/OutputHistory.h"
#include "state/ProgramChange.h"
#include "state/SettingsFile.h"
#include "state/TempoSettings.h"
#include "ui/ArpeggiatorMenu.h"
#include "ui/Container.h"
#include "ui/ControlEdits.h"
#include "ui/ControlMenu.h"
#include "ui/EditorMenu.h"
#include "ui/KeyboardStrip.h"
#include "ui/LfoSyncMenu.h"
#include "ui/LookAndFeelDetent.h"
#include "ui/LookAndFeelPresetList.h"
#include "ui/MpeMenu.h"
#include "ui/PresetBrowserOpener.h"
#include "ui/PresetPanel.h"
#include "ui/RestoreNoticeLine.h"
#include "ui/RotaryKnob.h"
#include "ui/ToggleButton.h"
#include "ui/TuningMenu.h"
#include "ui/UndoMenu.h"
#include "ui/VerticalSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

// What the editor shows and changes: the instance's parameters, presets and model.
struct EditorModel
{
    juce::AudioProcessorValueTreeState& parameters;
    Service::PresetManager& presets;
    MidiLearn& midiLearn;
    EditHistory& history;
    Microtuning& tuning;
    MpeConfiguration& mpe;
    TempoSettings& tempo;
    SettingsFile& settings;
    ProgramChange& programChange;
    OutputHistory& output;
    const RestoreNotice& restoreNotice;
    ModelNotifier& notifier;
    // How many channels the output has now (0 without an output), for the oscilloscope.
    std::function<int()> outputChannels;
    // Whether the instance plays at a tempo of its own (the Standalone's) rather than the host's.
    bool ownTempo = false;
};

// The editor's content: group boxes, 29 controls attached to the parameters, the preset
// bar and the oscilloscope over the Drive knob, laid out on a 1064 x 604 canvas that
// scales uniformly with the view's width, and the Standalone's keyboard strip below it.
class EditorView : public juce::Component, private juce::Timer
{
public:
    explicit EditorView(EditorModel shown);
    ~EditorView() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The keyboard strip below the canvas, playing into `state`; null hides it.
    void showKeyboard(juce::MidiKeyboardState* state);
    KeyboardStrip* getKeyboard() const noexcept { return keyboardStrip.get(); }
    // The canvas's height with the strip, if shown, at 1x.
    int getCanvasHeight() const noexcept;

    // Copies the newest output samples into the oscilloscope's buffer.
    void copyNewestSamples();

    // The control attached to a parameter: any of them, or one of its kind.
    juce::Component& control(Param::Index parameter) const;
    RotaryKnob& knob(Param::Index parameter) const;
    VerticalSlider& fader(Param::Index parameter) const;
    ToggleButton& toggle(Param::Index parameter) const;

    static constexpr int designWidth = 1064;
    static constexpr int designHeight = 604;

private:
    // A control and what attaches it to its parameter; the attachment is destroyed first.
    struct AttachedControl
    {
        std::unique_ptr<juce::Component> component;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachment;
    };

    void timerCallback() override;
    void layOutContainers();
    void layOutControls();
    void layOutCaptions();
    void createControls();
    template <typename Control, typename Attachment>
    Control& create(Param::Index parameter, const char* label, std::unique_ptr<Attachment>& attachment);
    void addControls(Container& group);
    void addMenuSections();
    RotaryKnob& oscilloscopeKnob() const;

    EditorModel model;
    LookAndFeelDetent lookAndFeelDetent;
    LookAndFeelPresetList lookAndFeelPresetList;
    int timerTicks = 0;

public:
    Container mainContainer, presetContainer, envContainer, lfoContainer, vibratoNoiseContainer, oscContainer,
        glideContainer, masterContainer, filterContainer;
    PresetPanel presetPanel;
    ControlMenu controlMenu;
    ControlEdits controlEdits;

private:
    std::array<AttachedControl, Param::count> controls; // by parameter

public:
    EditorMenu editorMenu{ mainContainer };
    UndoMenu undoMenu; // the first section of the menu
    TuningMenu tuningMenu;
    MpeMenu mpeMenu;
    ArpeggiatorMenu arpeggiatorMenu;
    std::unique_ptr<LfoSyncMenu> lfoSyncMenu; // made with the Rate knob
    RestoreNoticeLine restoreNotice;
    PresetBrowserOpener presetBrowser;

private:
    std::unique_ptr<KeyboardStrip> keyboardStrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EditorView)
};
