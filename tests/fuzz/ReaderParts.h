#pragma once

#include "state/ControllerMap.h"
#include "state/Microtuning.h"
#include "state/MpeConfiguration.h"
#include "state/TempoSettings.h"

#include <vector>

// Every part of the saved state, in the processor's order, without a processor: MIDI learn
// saves and restores just its table of mappings, which stands in for it here.
class ReaderParts
{
public:
    const std::vector<StatePart*>& get() const { return parts; }

private:
    class Mappings : public StatePart
    {
    public:
        juce::Identifier getStateTag() const override { return ControllerMap::xmlTag; }
        std::unique_ptr<juce::XmlElement> createStateXml() const override { return map.createXml(); }
        void restoreStateXml(const juce::XmlElement* element) override { map.restoreXml(element); }

    private:
        ControllerMap map;
    };

    Mappings mappings;
    Microtuning microtuning;
    MpeConfiguration mpe;
    TempoSettings tempo;
    std::vector<StatePart*> parts{ &mappings, &microtuning, &mpe, &tempo };
};
