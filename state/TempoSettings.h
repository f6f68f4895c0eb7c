#pragma once

#include "playback/Arpeggiator.h"
#include "playback/NoteValue.h"
#include "playback/SongClock.h"
#include "state/StatePart.h"

#include <atomic>
#include <cstdint>
#include <optional>

// What an instance plays in time with the song: the LFO's sync, the arpeggiator and the
// Standalone's own tempo (hosts give theirs).
struct TempoChoices
{
    std::optional<NoteValue> lfoSync; // one LFO cycle while synced; none while the Rate knob sets it
    ArpeggiatorSettings arpeggiator;
    double ownTempo = SongClock::defaultTempo;

    bool isDefault() const noexcept;
    bool operator==(const TempoChoices& other) const noexcept;
    bool operator!=(const TempoChoices& other) const noexcept { return !(*this == other); }
};

// The tempo choices of one plug-in instance, saved with the state while any differs from
// its default. Like the tuning they belong to the instance, so presets leave them alone.
// The editor and a restored state set them; the audio thread reads them at every block
// from two atomic words, without waiting.
class TempoSettings : public StatePart
{
public:
    // Any thread, the audio thread included.
    TempoChoices get() const noexcept;
    // Values out of range are brought into it first (ArpeggiatorSettings::validated).
    void set(const TempoChoices& choices) noexcept;

    juce::Identifier getStateTag() const override;
    std::unique_ptr<juce::XmlElement> createStateXml() const override;
    void restoreStateXml(const juce::XmlElement* element) override;

    // The choices an element describes; a value missing, unknown or out of range is its
    // default.
    static TempoChoices readXml(const juce::XmlElement& element);

private:
    static std::uint64_t pack(const TempoChoices& choices) noexcept;
    static TempoChoices unpack(std::uint64_t packed) noexcept;

    std::atomic<std::uint64_t> packedChoices{ pack(TempoChoices{}) };
    std::atomic<double> ownTempo{ SongClock::defaultTempo };
};
