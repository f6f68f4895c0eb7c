#pragma once

#include "presets/PresetManager.h"
#include "state/EditHistory.h"
#include "state/Microtuning.h"
#include "state/MidiLearn.h"
#include "state/TempoSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>
#include <vector>

// The kinds of edit the editor records in the history. Each step holds the values it
// changed, before and after, and sets exactly those back, telling the host of every
// parameter it moves as a gesture of its own, like an edit in the editor.

// One parameter moved: a drag, a reset, a typed value, or a burst of wheel turns
// (turns within half a second of each other make one step).
class ParameterStep : public EditHistory::Step
{
public:
    static constexpr juce::uint32 burstMilliseconds = 500;

    // Values are normalised (0 to 1); a wheel turn passes the time it was made.
    ParameterStep(juce::RangedAudioParameter& parameter, Param::Index index, float before, float after,
                  std::optional<juce::uint32> wheelTime = std::nullopt);

    // Sets a parameter as one gesture, so hosts record it like a move of its control.
    static void setAsGesture(juce::RangedAudioParameter& parameter, float normalisedValue);

    juce::String getName() const override;
    void undo() override { setAsGesture(parameter, before); }
    void redo() override { setAsGesture(parameter, after); }
    bool absorb(const EditHistory::Step& later) override;

private:
    juce::RangedAudioParameter& parameter;
    const Param::Index index;
    const float before;
    float after;
    std::optional<juce::uint32> wheelTime;
};

// A preset or library sound loaded in the editor: the values it changed, and the
// preset's name, modified marker and reference from before and after. Undo and redo
// replace the tree as a load does, so sounding notes stop.
class PresetStep : public EditHistory::Step
{
public:
    // The hook for every load the editor offers: runs `load` and records it as one step
    // named after the loaded preset, when it changed anything.
    static void record(EditHistory& history, Service::PresetManager& manager,
                       juce::AudioProcessorValueTreeState& parameterTree, const std::function<void()>& load);

    PresetStep(Service::PresetManager& manager, juce::AudioProcessorValueTreeState& parameterTree,
               Service::PresetManager::Snapshot before, Service::PresetManager::Snapshot after);

    juce::String getName() const override;
    void undo() override { bringBack(before); }
    void redo() override { bringBack(after); }

    // Whether the two differ in any value, the name or the marker.
    static bool differ(const Service::PresetManager::Snapshot& a, const Service::PresetManager::Snapshot& b);

private:
    void bringBack(const Service::PresetManager::Snapshot& snapshot);

    Service::PresetManager& manager;
    juce::AudioProcessorValueTreeState& parameterTree;
    const Service::PresetManager::Snapshot before, after;
    const juce::StringArray changedIds;
};

// A scale or keyboard map loaded, or standard tuning chosen: the tuning before and after.
class TuningStep : public EditHistory::Step
{
public:
    // Runs `change` and records it as one step when the tuning changed.
    static void record(EditHistory& history, Microtuning& tuning, const juce::String& name,
                       const std::function<void()>& change);

    juce::String getName() const override { return name; }
    void undo() override { tuning.restoreStateXml(before.get()); }
    void redo() override { tuning.restoreStateXml(after.get()); }

private:
    TuningStep(Microtuning& tuning, const juce::String& name, std::unique_ptr<juce::XmlElement> before,
               std::unique_ptr<juce::XmlElement> after);

    Microtuning& tuning;
    const juce::String name;
    const std::unique_ptr<juce::XmlElement> before, after;
};

// A tempo choice made in the editor (the LFO's sync, a setting of the arpeggiator, the
// Standalone's tempo): all the choices before and after.
class TempoStep : public EditHistory::Step
{
public:
    // Records the change from `before` to the choices as they are now as one step, when
    // there is one.
    static void record(EditHistory& history, TempoSettings& settings, const juce::String& name,
                       const TempoChoices& before);

    juce::String getName() const override { return name; }
    void undo() override { settings.set(before); }
    void redo() override { settings.set(after); }

private:
    TempoStep(TempoSettings& settings, const juce::String& name, const TempoChoices& before, const TempoChoices& after);

    TempoSettings& settings;
    const juce::String name;
    const TempoChoices before, after;
};

// MIDI mappings learned or forgotten: each changed parameter's controller before and after.
class MappingStep : public EditHistory::Step
{
public:
    struct Change
    {
        Param::Index parameter;
        int before, after; // a controller, or ControllerMap::none
    };

    // Runs `change` and records the mappings it changed as one step.
    static void record(EditHistory& history, MidiLearn& midiLearn, const juce::String& name,
                       const std::function<void()>& change);

    MappingStep(MidiLearn& midiLearn, const juce::String& name, std::vector<Change> changes);

    // A step's name such as "Learn CC 20 for Filter Freq".
    static juce::String describe(const juce::String& verb, Param::Index parameter, int controller);

    juce::String getName() const override { return name; }
    void undo() override;
    void redo() override;

private:
    void map(Param::Index parameter, int controller);

    MidiLearn& midiLearn;
    const juce::String name;
    const std::vector<Change> changes;
};
