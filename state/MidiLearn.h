#pragma once

#include "state/ControllerMap.h"
#include "state/ModelNotifier.h"
#include "state/ParameterMoves.h"
#include "state/StatePart.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// MIDI learn: plays mapped controllers into their parameters and binds the next
// controller moved to the parameter being learned.
//
// The audio thread moves a mapped parameter through ParameterMoves, which tells the host
// later, and reports controller numbers while learning through a lock-free queue. At the
// notifier's next tick the message thread binds the learned controller and tells the
// listeners of a change made on another thread (a host restoring a state): a pending
// async message could outlive an instance that such a host deletes at once.
class MidiLearn : public StatePart, private ModelNotifier::Subscriber
{
public:
    MidiLearn(ParameterMoves& moves, ModelNotifier& notifier);
    ~MidiLearn() override;

    // Audio thread: handles a controller message. Returns true when it set a parameter.
    bool handleController(int controller, int value) noexcept;

    // Message thread from here on.
    void startLearning(Param::Index parameter);
    void stopLearning();
    bool isLearning() const noexcept { return learningParameter.load() != noParameter; }
    std::optional<Param::Index> getLearningParameter() const noexcept;

    int getController(Param::Index parameter) const noexcept { return map.getController(parameter); }
    std::vector<ControllerMap::Binding> getBindings() const { return map.getBindings(); }
    bool bind(Param::Index parameter, int controller);
    void forget(Param::Index parameter);
    void forgetAll();

    // Told on the message thread.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // A binding was made or forgotten, or learning started or stopped.
        virtual void midiLearnChanged() = 0;
        // A controller that can't be learned was moved while learning.
        virtual void controllerRefused(int controller) = 0;
    };
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // The saved mappings; none saves nothing.
    juce::Identifier getStateTag() const override { return ControllerMap::xmlTag; }
    std::unique_ptr<juce::XmlElement> createStateXml() const override { return map.createXml(); }
    void restoreStateXml(const juce::XmlElement* element) override;

private:
    static constexpr int noParameter = -1;
    static constexpr int queueSize = 64;

    void takePendingNews() override;
    void bindLearnedControllers();
    void changed();
    template <typename Call> void callListeners(Call&& call);
    void tellListenersOfChangesElsewhere();

    ParameterMoves& parameterMoves;
    ModelNotifier& modelNotifier;
    ControllerMap map;
    std::atomic<int> learningParameter{ noParameter };
    std::atomic<bool> changedElsewhere{ false };

    juce::AbstractFifo learnedQueue{ queueSize };
    std::array<juce::uint8, queueSize> learnedControllers{};

    std::vector<Listener*> listeners;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MidiLearn)
};
