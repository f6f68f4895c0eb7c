#include "ui/MenuPlacement.h"

#include <juce_audio_processors/juce_audio_processors.h>

juce::Component* MenuPlacement::canvasOf(juce::Component& component)
{
    for (auto* child = &component; child != nullptr; child = child->getParentComponent())
        if (dynamic_cast<juce::AudioProcessorEditor*>(child->getParentComponent()) != nullptr)
            return child;
    return nullptr;
}

juce::PopupMenu::Options MenuPlacement::atMouse(juce::Component& target)
{
    return juce::PopupMenu::Options().withTargetComponent(&target).withMousePosition().withParentComponent(
        canvasOf(target));
}
