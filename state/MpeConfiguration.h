#pragma once

#include "engine/MpeSettings.h"
#include "state/StatePart.h"

#include <atomic>
#include <cstdint>
#include <optional>

// The MPE settings of one plug-in instance: its zones and bend ranges, saved with the
// state while they differ from the defaults. Like the tuning they belong to the instance
// and the player's controller, so presets leave them alone. The editor and a restored
// state change them on the message thread, MIDI (a configuration message or RPN 0) on
// the audio thread; one packed atomic word carries them both ways.
class MpeConfiguration : public StatePart
{
public:
    MpeSettings getSettings() const noexcept;
    // Message thread: the engine plays by these from the next block.
    void setSettings(const MpeSettings& settings) noexcept;

    // Audio thread: the settings set since the last call, if any.
    std::optional<MpeSettings> takeRequestedSettings() noexcept;
    // Audio thread: the settings MIDI has left the engine with.
    void publish(const MpeSettings& settings) noexcept;

    juce::Identifier getStateTag() const override;
    std::unique_ptr<juce::XmlElement> createStateXml() const override;
    void restoreStateXml(const juce::XmlElement* element) override;

    // The settings an element describes, or nothing when any value is missing or unusable.
    static std::optional<MpeSettings> readXml(const juce::XmlElement& element);

private:
    std::atomic<std::uint64_t> settings{ MpeSettings{}.pack() };
    std::atomic<bool> requested{ false };
    std::uint64_t playedSettings = MpeSettings{}.pack(); // audio thread: the settings it last took or published
};
