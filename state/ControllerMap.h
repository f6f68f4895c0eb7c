#pragma once

#include "parameters/ParameterTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

// Which MIDI controller drives which parameter: at most one controller per parameter,
// any learnable controller on any channel; one controller may drive several
// parameters. The audio thread reads the table without locking while the message
// thread changes it.
class ControllerMap
{
public:
    static constexpr int none = -1;

    struct Binding
    {
        Param::Index parameter;
        int controller;

        bool operator==(const Binding& other) const
        {
            return parameter == other.parameter && controller == other.controller;
        }
    };

    ControllerMap();

    // The continuous controllers 0 to 119, except those the instrument answers itself:
    // modulation (1), volume (7), sustain (64), resonance (71) and cutoff (74, 75), and
    // those of RPNs and NRPNs (6, 38, 98 to 101).
    static bool isLearnable(int controller) noexcept;

    // The normalised value a controller value (0 to 127) gives a parameter: value / 127
    // of its range; a choice's options share the 128 values evenly.
    static float normalisedValue(Param::Index parameter, int controllerValue) noexcept;

    int getController(Param::Index parameter) const noexcept;
    // Binds a learnable controller, replacing the parameter's previous one; false (and
    // nothing changes) for a controller that can't be learned.
    bool bind(Param::Index parameter, int controller) noexcept;
    void forget(Param::Index parameter) noexcept;
    void forgetAll() noexcept;
    void replaceWith(const std::vector<Binding>& bindings) noexcept;

    // In parameter order.
    std::vector<Binding> getBindings() const;
    bool isEmpty() const noexcept;

    // The saved form: a "MIDIMAP" element with one "MAP" child ("id", "cc") per binding.
    static const juce::Identifier xmlTag;
    std::unique_ptr<juce::XmlElement> createXml() const;
    // The bindings an element describes, or nothing when any entry is unusable (unknown
    // parameter, a controller that can't be learned, a parameter bound twice). An entry on
    // a controller of RPNs and NRPNs, which earlier versions could learn, is left out alone.
    static std::optional<std::vector<Binding>> readXml(const juce::XmlElement& element);
    // Replaces the bindings with those a saved element describes: none for no element or
    // an unusable one.
    void restoreXml(const juce::XmlElement* element);

private:
    std::array<std::atomic<int>, Param::count> controllers;
};
