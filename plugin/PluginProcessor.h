#pragma once

#include "engine/SynthEngine.h"
#include "parameters/ParameterLayout.h"
#include "playback/SongPlayback.h"
#include "presets/Preset.h"
#include "presets/PresetManager.h"
#include "presets/StateBlock.h"
#include "state/EditHistory.h"
#include "state/Microtuning.h"
#include "state/MidiLearn.h"
#include "state/ModelNotifier.h"
#include "state/MpeConfiguration.h"
#include "state/OutputHistory.h"
#include "state/ParameterMoves.h"
#include "state/ProgramChange.h"
#include "state/RestoreNotice.h"
#include "state/SettingsFile.h"
#include "state/TempoSettings.h"
#include "state/UnknownStateParts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

// The object the host talks to: owns the parameter tree and the engine, turns each
// block of MIDI into audio, and keeps one second of output for the editor.
class NuboAudioProcessor : public juce::AudioProcessor, private juce::ValueTree::Listener
{
public:
    NuboAudioProcessor();
    ~NuboAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    // Restores a state read by StateBlock::read, as setStateInformation does.
    void applyState(const StateBlock::Contents& state);
    // The features' parts of the saved state, as they are saved and restored.
    const std::vector<StatePart*>& getStateParts() const { return stateParts; }

    juce::AudioProcessorValueTreeState apvts;
    // Carries news from the audio thread to the message thread; the members that
    // subscribe to it come after it.
    ModelNotifier modelNotifier;
    OutputHistory outputHistory;
    std::atomic<bool> parametersChanged{ false };
    std::atomic<bool> resetRequested{ false };
    std::vector<Preset> factoryPresets;
    std::unique_ptr<Service::PresetManager> presetManager;
    SynthEngine engine;
    ParameterMoves parameterMoves{ apvts, modelNotifier };
    MidiLearn midiLearn{ parameterMoves, modelNotifier };
    Microtuning microtuning;
    MpeConfiguration mpe;
    TempoSettings tempoSettings;
    SettingsFile userSettings;
    ProgramChange programChange{ presetManager, userSettings, modelNotifier };
    RestoreNotice restoreNotice;
    // The editor's undo history; its steps refer to the members above, so it goes first.
    EditHistory editHistory;

private:
    // A parameter as the audio thread reads it: exactly one of the two is set.
    struct CachedParameter
    {
        juce::AudioParameterFloat* floatParameter = nullptr;
        juce::AudioParameterChoice* choiceParameter = nullptr;

        float read() const noexcept;
    };

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected(juce::ValueTree& tree) override;

    std::optional<HostTime> readHostTime() const noexcept;
    void refreshEngineIfNeeded() noexcept;
    void refreshEngine() noexcept;
    int renderedChannels(const juce::AudioBuffer<float>& buffer) const noexcept;
    void renderStretch(juce::AudioBuffer<float>& buffer, int start, int length) noexcept;
    void handleMidiEvent(const juce::MidiMessageMetadata& event) noexcept;
    void moveOutputLevel(int controllerValue) noexcept;
    void resetEngine() noexcept;

    // The song's time, the arpeggiator and the LFO's sync between the host's MIDI and the engine.
    SongPlayback songPlayback{ engine };
    std::array<CachedParameter, Param::count> parameters;
    juce::AudioParameterFloat* outputLevelParam = nullptr;
    // The saved state's optional parts after the parameters, in saving order.
    std::vector<StatePart*> stateParts{ &midiLearn, &microtuning, &mpe, &tempoSettings };
    UnknownStateParts unknownStateParts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NuboAudioProcessor)
};
