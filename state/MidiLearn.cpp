#include "state/MidiLearn.h"

#include "parameters/ParameterLayout.h"

#include <algorithm>

namespace
{
// How often the message thread binds learned controllers and tells the host about
// parameters that controllers moved.
constexpr int dispatchRateHz = 30;
} // namespace

MidiLearn::MidiLearn(juce::AudioProcessorValueTreeState& parameterTree)
{
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        parameters[i] = parameterTree.getParameter(allParameterIDs[i].getParamID());
        jassert(parameters[i] != nullptr);
    }
}

MidiLearn::~MidiLearn()
{
    stopTimer();
}

bool MidiLearn::handleController(int controller, int value) noexcept
{
    if (learningParameter.load(std::memory_order_relaxed) != noParameter)
    {
        const auto scope = learnedQueue.write(1);
        if (scope.blockSize1 > 0)
            learnedControllers[static_cast<size_t>(scope.startIndex1)] = static_cast<juce::uint8>(controller);
    }

    if (!ControllerMap::isLearnable(controller))
        return false;

    bool setAny = false;
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const auto parameter = static_cast<Param::Index>(i);
        if (map.getController(parameter) != controller)
            continue;
        parameters[i]->setValue(ControllerMap::normalisedValue(parameter, value));
        moved[i].store(true, std::memory_order_release);
        setAny = true;
    }
    return setAny;
}

void MidiLearn::startLearning(Param::Index parameter)
{
    learnedQueue.read(learnedQueue.getNumReady()); // forget what was moved before
    learningParameter.store(parameter);
    runTimerWhileNeeded();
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
    if (learningParameter.exchange(noParameter) != noParameter)
        changed();
}

bool MidiLearn::bind(Param::Index parameter, int controller)
{
    if (!map.bind(parameter, controller))
        return false;
    runTimerWhileNeeded();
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
    if (map.getBindings() == before)
        return;
    runTimerWhileNeeded();
    changed();
}

void MidiLearn::dispatchPendingChanges()
{
    tellListenersOfChangesElsewhere();
    bindLearnedControllers();
    notifyMovedParameters();
}

void MidiLearn::timerCallback()
{
    dispatchPendingChanges();
    if (!isLearning() && map.isEmpty() && !changedElsewhere.load())
        stopTimer();
}

// The first learnable controller binds the parameter being learned; the fixed ones are
// refused and learning goes on.
void MidiLearn::bindLearnedControllers()
{
    std::array<juce::uint8, queueSize> received{};
    int count = 0;
    {
        const auto scope = learnedQueue.read(learnedQueue.getNumReady());
        scope.forEach([&](int index)
                      { received[static_cast<size_t>(count++)] = learnedControllers[static_cast<size_t>(index)]; });
    }

    for (int i = 0; i < count; ++i)
    {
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

// The audio thread has already set the value: listeners (the host, the parameter tree,
// the editor's controls) hear about it without the value being written again, which
// could undo a newer one.
void MidiLearn::notifyMovedParameters()
{
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        if (!moved[i].exchange(false, std::memory_order_acquire))
            continue;
        auto* parameter = parameters[i];
        parameter->beginChangeGesture();
        parameter->sendValueChangedMessageToListeners(parameter->getValue());
        parameter->endChangeGesture();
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
    const auto toldNow = listeners;
    for (auto* listener : toldNow)
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            call(*listener);
}

void MidiLearn::changed()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        callListeners([](Listener& listener) { listener.midiLearnChanged(); });
        return;
    }
    changedElsewhere.store(true);
    if (!isTimerRunning())
        startTimerHz(dispatchRateHz);
}

void MidiLearn::tellListenersOfChangesElsewhere()
{
    if (changedElsewhere.exchange(false))
        callListeners([](Listener& listener) { listener.midiLearnChanged(); });
}

void MidiLearn::runTimerWhileNeeded()
{
    if ((isLearning() || !map.isEmpty()) && !isTimerRunning())
        startTimerHz(dispatchRateHz);
}
