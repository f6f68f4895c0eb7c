#pragma once

#include "parameters/ParameterTable.h"
#include "state/ModelNotifier.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// Parameters that MIDI moves on the audio thread: learned controllers and channel volume.
// The audio thread sets a parameter at once without telling anyone (the framework's
// notification takes locks and may allocate) and marks it moved; at the notifier's next
// tick the parameter's listeners (the host, the parameter tree, the editor's controls)
// hear of the move as a gesture, so that hosts record it as automation.
class ParameterMoves : private ModelNotifier::Subscriber
{
public:
    ParameterMoves(juce::AudioProcessorValueTreeState& parameterTree, ModelNotifier& notifier);
    ~ParameterMoves() override;

    // Audio thread.
    void move(Param::Index parameter, float normalisedValue) noexcept;

private:
    void takePendingNews() override;

    ModelNotifier& modelNotifier;
    std::array<juce::AudioProcessorParameter*, Param::count> parameters{};
    std::array<std::atomic<bool>, Param::count> moved{};
};
