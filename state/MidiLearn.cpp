/*
 * Routes controller messages to parameters and runs MIDI learn across threads. On the audio
 * thread, every parameter bound to an incoming controller is moved through ParameterMoves. While
 * learning, the raw controller number is also pushed into a lock-free fifo. On each notifier tick
 * the message thread reports changes flagged from other threads, then binds the first learnable
 * controller queued. Changes made on the message thread reach listeners at once; changes from
 * elsewhere only set changedElsewhere.
 */
#include "state/MidiLearn.h"

#include <algorithm>

MidiLearn::MidiLearn(ParameterMoves& moves, ModelNotifier& notifier) : parameterMoves(moves), modelNotifier(notifier)
{
    // The notifier holds a raw pointer, so unsubscribing in the destructor keeps it from calling a
    // deleted instance.
    modelNotifier.subscribe(*this);
}

MidiLearn::~MidiLearn()
{
    modelNotifier.unsubscribe(*this);
}

bool MidiLearn::handleController(int controller, int value) noexcept
{
    // Every controller is queued while learning, including ones that can't be learned, so that
    // refusals can be reported.
    if (learningParameter.load(std::memory_order_relaxed) != noParameter)
    {
        // When the fifo is full, blockSize1 is 0 and the number is dropped.
        const auto scope = learnedQueue.write(1);
        if (scope.blockSize1 > 0)
            learnedControllers[static_cast<size_t>(scope.startIndex1)] = static_cast<juce::uint8>(controller);
    }

    if (!ControllerMap::isLearnable(controller))
        return false;

    bool setAny = false;
    // Every parameter whose controller matches is moved, not just the first.
    for (int i = 0; i < Param::count; ++i)
    {
        const auto parameter = static_cast<Param::Index>(i);
        if (map.getController(parameter) != controller)
            continue;
        parameterMoves.move(parameter, ControllerMap::normalisedValue(parameter, value));
        setAny = true;
    }
    return setAny;
}

void MidiLearn::startLearning(Param::Index parameter)
{
    // Reading every ready entry and letting the scope end discards them.
    learnedQueue.read(learnedQueue.getNumReady()); // forget what was moved before
    learningParameter.store(parameter);
    changed();
}

std::optional<Param::Index> MidiLearn::getLearningParameter() const noexcept
{
    const int parameter = learningParameter.load();
    if (parameter == noParameter)
        return std::nullopt;
    return static_cast<Param::Index>(parameter);
}

void MidiLearn::stopLearning()
{
    // exchange notifies only when learning was actually running.
    if (learningParameter.exchange(noParameter) != noParameter)
        changed();
}

bool MidiLearn::bind(Param::Index parameter, int controller)
{
    if (!map.bind(parameter, controller))
        return false;
    changed();
    return true;
}

void MidiLearn::forget(Param::Index parameter)
{
    map.forget(parameter);
    changed();
}

void MidiLearn::forgetAll()
{
    map.forgetAll();
    changed();
}

void MidiLearn::restoreStateXml(const juce::XmlElement* element)
{
    const auto before = map.getBindings();
    map.restoreXml(element);
    // A restore that leaves the same bindings tells no one.
    if (map.getBindings() == before)
        return;
    changed();
}

void MidiLearn::takePendingNews()
{
    tellListenersOfChangesElsewhere();
    bindLearnedControllers();
}

// The first learnable controller binds the parameter being learned; the fixed ones are
// refused and learning goes on.
void MidiLearn::bindLearnedControllers()
{
    // The numbers are copied out so the read scope ends before bind and the listeners run.
    std::array<juce::uint8, queueSize> received{};
    int count = 0;
    {
        const auto scope = learnedQueue.read(learnedQueue.getNumReady());
        scope.forEach([&](int index)
                      { received[static_cast<size_t>(count++)] = learnedControllers[static_cast<size_t>(index)]; });
    }

    for (int i = 0; i < count; ++i)
    {
        // This is re-read on each pass because a bind or a listener may stop learning. With queued
        // controllers [refused, learnable, any], the first is reported, the second binds, and the
        // third is dropped.
        const int parameter = learningParameter.load();
        if (parameter == noParameter)
            return;
        const int controller = received[static_cast<size_t>(i)];
        if (ControllerMap::isLearnable(controller))
        {
            learningParameter.store(noParameter);
            bind(static_cast<Param::Index>(parameter), controller);
        }
        else
        {
            callListeners([controller](Listener& listener) { listener.controllerRefused(controller); });
        }
    }
}

void MidiLearn::addListener(Listener* listener)
{
    listeners.push_back(listener);
}

void MidiLearn::removeListener(Listener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

// A listener may remove itself, or another, while it is told.
template <typename Call> void MidiLearn::callListeners(Call&& call)
{
    // The loop runs over a copy, and each listener is checked again before it is called.
    const auto toldNow = listeners;
    for (auto* listener : toldNow)
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            call(*listener);
}

void MidiLearn::changed()
{
    // Off the message thread, only a flag is set; the next tick tells the listeners.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        callListeners([](Listener& listener) { listener.midiLearnChanged(); });
        return;
    }
    changedElsewhere.store(true);
}

void MidiLearn::tellListenersOfChangesElsewhere()
{
    // exchange clears the flag, so a batch of changes from elsewhere is reported once.
    if (changedElsewhere.exchange(false))
        callListeners([](Listener& listener) { listener.midiLearnChanged(); });
}
