#include "state/ParameterMoves.h"

#include "parameters/ParameterLayout.h"

ParameterMoves::ParameterMoves(juce::AudioProcessorValueTreeState& parameterTree, ModelNotifier& notifier)
    : modelNotifier(notifier)
{
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        parameters[i] = parameterTree.getParameter(allParameterIDs[i].getParamID());
        jassert(parameters[i] != nullptr);
    }
    modelNotifier.subscribe(*this);
}

ParameterMoves::~ParameterMoves()
{
    modelNotifier.unsubscribe(*this);
}

void ParameterMoves::move(Param::Index parameter, float normalisedValue) noexcept
{
    const auto index = static_cast<size_t>(parameter);
    parameters[index]->setValue(normalisedValue);
    moved[index].store(true, std::memory_order_release);
}

// The audio thread has already set the value: listeners hear about it without the value
// being written again, which could undo a newer one.
void ParameterMoves::takePendingNews()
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
