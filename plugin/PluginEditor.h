#pragma once

#include "ui/Container.h"
#include "ui/ControlEdits.h"
#include "ui/ControlMenu.h"
#include "ui/EditorMenu.h"
#include "ui/KeyboardStrip.h"
#include "ui/LookAndFeel.h"
#include "ui/LookAndFeelDetent.h"
#include "ui/LookAndFeelPresetList.h"
#include "ui/MpeMenu.h"
#include "ui/PresetPanel.h"
#include "ui/RotaryKnob.h"
#include "ui/ToggleButton.h"
#include "ui/TuningMenu.h"
#include "ui/UndoMenu.h"
#include "ui/VerticalSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class NuboAudioProcessor;

// The plug-in window: group boxes, 29 controls attached to the parameters, the preset
// bar and the oscilloscope over the Drive knob, laid out on a 1064 x 604 canvas that
// scales uniformly with the window.
class NuboAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    // Installs one LookAndFeel as JUCE's default for as long as it exists; every open
    // editor shares the same instance.
    class DefaultLookAndFeel
    {
    public:
        DefaultLookAndFeel();
        ~DefaultLookAndFeel();

        // The live instance, or a new one when no editor holds it.
        static std::shared_ptr<DefaultLookAndFeel> obtain();

        LookAndFeel lookAndFeel;

        JUCE_DECLARE_NON_COPYABLE(DefaultLookAndFeel)
    };

    explicit NuboAudioProcessorEditor(NuboAudioProcessor& owner);
    ~NuboAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    // Takes the history's keys and leaves every other key to the host.
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;

    // The Standalone's keyboard strip below the canvas, playing into `state`; null hides
    // it. The window grows and shrinks by the strip's height at the editor's scale.
    void showKeyboard(juce::MidiKeyboardState* state);
    KeyboardStrip* getKeyboard() const noexcept { return keyboardStrip.get(); }

    // Copies the newest output samples into the oscilloscope's buffer.
    void copyNewestSamples();

    static constexpr int designWidth = 1064;
    static constexpr int designHeight = 604;

private:
    void timerCallback() override;
    void layOutContainers();
    void layOutCaptions();
    void limitSize(int canvasHeight);
    void addControls(Container& container, std::initializer_list<juce::Component*> controls);
    void attachControls();
    template <typename Control> void attachControl(Control& control, Param::Index parameter);

    NuboAudioProcessor& audioProcessor;
    LookAndFeelDetent lookAndFeelDetent;
    LookAndFeelPresetList lookAndFeelPresetList;
    std::shared_ptr<DefaultLookAndFeel> defaultLookAndFeel;
    juce::PluginHostType hostType;
    int timerTicks = 0;

public:
    Container mainContainer, presetContainer, envContainer, lfoContainer, vibratoNoiseContainer, oscContainer,
        glideContainer, masterContainer, filterContainer;
    PresetPanel presetPanel;
    ControlMenu controlMenu;
    ControlEdits controlEdits;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    RotaryKnob vibratoKnob;
    SliderAttachment vibratoAttachment;
    RotaryKnob noiseKnob;
    SliderAttachment noiseAttachment;
    RotaryKnob oscTuneKnob;
    SliderAttachment oscTuneAttachment;
    RotaryKnob oscFineKnob;
    SliderAttachment oscFineAttachment;
    RotaryKnob oscMixKnob;
    SliderAttachment oscMixAttachment;
    RotaryKnob glideModeKnob;
    SliderAttachment glideModeAttachment;
    RotaryKnob glideRateKnob;
    SliderAttachment glideRateAttachment;
    RotaryKnob glideBendKnob;
    SliderAttachment glideBendAttachment;
    RotaryKnob lfoRateKnob;
    SliderAttachment lfoRateAttachment;
    RotaryKnob lfoWaveformKnob;
    SliderAttachment lfoWaveformAttachment;
    VerticalSlider envAttackSlider;
    SliderAttachment envAttackAttachment;
    VerticalSlider envDecaySlider;
    SliderAttachment envDecayAttachment;
    VerticalSlider envSustainSlider;
    SliderAttachment envSustainAttachment;
    VerticalSlider envReleaseSlider;
    SliderAttachment envReleaseAttachment;
    RotaryKnob filterLFOKnob;
    SliderAttachment filterLFOAttachment;
    RotaryKnob filterResoKnob;
    SliderAttachment filterResoAttachment;
    RotaryKnob filterVelocityKnob;
    SliderAttachment filterVelocityAttachment;
    RotaryKnob filterFreqKnob;
    SliderAttachment filterFreqAttachment;
    RotaryKnob filterTypeKnob;
    SliderAttachment filterTypeAttachment;
    RotaryKnob filterEnvKnob;
    SliderAttachment filterEnvAttachment;
    VerticalSlider filterAttackSlider;
    SliderAttachment filterAttackAttachment;
    VerticalSlider filterDecaySlider;
    SliderAttachment filterDecayAttachment;
    VerticalSlider filterSustainSlider;
    SliderAttachment filterSustainAttachment;
    VerticalSlider filterReleaseSlider;
    SliderAttachment filterReleaseAttachment;
    RotaryKnob outputLevelKnob;
    SliderAttachment outputLevelAttachment;
    ToggleButton polyModeButton;
    ButtonAttachment polyModeAttachment;
    RotaryKnob octaveKnob;
    SliderAttachment octaveAttachment;
    RotaryKnob tuningKnob;
    SliderAttachment tuningAttachment;
    RotaryKnob driveAmountKnob;
    SliderAttachment driveAmountAttachment;

    EditorMenu editorMenu{ mainContainer };
    UndoMenu undoMenu; // the first section of the menu
    TuningMenu tuningMenu;
    MpeMenu mpeMenu;

private:
    std::unique_ptr<KeyboardStrip> keyboardStrip;

public:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NuboAudioProcessorEditor)
};
