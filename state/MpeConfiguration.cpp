/*
 * Holds the MPE settings packed into one atomic word shared by the message thread and the engine.
 * setSettings stores the word and raises requested. takeRequestedSettings hands the word to the
 * engine once and remembers it as playedSettings. publish writes settings from the engine's side,
 * but only if nothing newer was set meanwhile. The state is saved only when it differs from the
 * defaults, and every field is checked on restore.
 */
#include "state/MpeConfiguration.h"

namespace
{
const juce::Identifier mpeTag{ "MPE" };
const juce::Identifier lowerZoneAttribute{ "lowerZone" };
const juce::Identifier upperZoneAttribute{ "upperZone" };
const juce::Identifier masterRangeAttribute{ "bendRangeCents" };
const juce::Identifier lowerNoteRangeAttribute{ "lowerNoteBendRangeCents" };
const juce::Identifier upperNoteRangeAttribute{ "upperNoteBendRangeCents" };

// A whole number of at most five digits, or nothing.
std::optional<int> readCount(const juce::XmlElement& element, const juce::Identifier& attribute)
{
    // "4800" is accepted; "-1", "1e3" and "100000" are refused. Five digits keep getIntValue far
    // from overflow.
    const auto text = element.getStringAttribute(attribute);
    if (text.isEmpty() || text.length() > 5 || !text.containsOnly("0123456789"))
        return std::nullopt;
    return text.getIntValue();
}
} // namespace

MpeSettings MpeConfiguration::getSettings() const noexcept
{
    return MpeSettings::unpack(settings.load());
}

void MpeConfiguration::setSettings(const MpeSettings& newSettings) noexcept
{
    settings.store(newSettings.pack());
    requested.store(true);
}

std::optional<MpeSettings> MpeConfiguration::takeRequestedSettings() noexcept
{
    // The relaxed load skips the exchange in the usual case where nothing was requested.
    if (!requested.load(std::memory_order_relaxed) || !requested.exchange(false))
        return std::nullopt;
    // Records what the engine now plays; publish compares against it.
    playedSettings = settings.load();
    return MpeSettings::unpack(playedSettings);
}

// Settings the message thread set meanwhile win: they reach the engine with the next block.
void MpeConfiguration::publish(const MpeSettings& newSettings) noexcept
{
    const auto packed = newSettings.pack();
    // Settings equal to what is already played write nothing.
    if (packed == playedSettings)
        return;
    auto expected = playedSettings;
    // The exchange succeeds only while the word still holds what the engine played. If the message
    // thread set something since, its value stays and requested is still raised, so the engine
    // takes it with the next block.
    if (settings.compare_exchange_strong(expected, packed))
        playedSettings = packed;
}

juce::Identifier MpeConfiguration::getStateTag() const
{
    return mpeTag;
}

// <MPE lowerZone="15" upperZone="0" bendRangeCents="200" lowerNoteBendRangeCents="4800"
// upperNoteBendRangeCents="4800"/>, only while some value differs from its default.
std::unique_ptr<juce::XmlElement> MpeConfiguration::createStateXml() const
{
    const auto current = getSettings();
    // Default settings save nothing, and restoring a null element gives the defaults again.
    if (current.isDefault())
        return nullptr;

    auto element = std::make_unique<juce::XmlElement>(mpeTag);
    element->setAttribute(lowerZoneAttribute, current.lowerMembers);
    element->setAttribute(upperZoneAttribute, current.upperMembers);
    element->setAttribute(masterRangeAttribute, current.masterRange);
    element->setAttribute(lowerNoteRangeAttribute, current.lowerNoteRange);
    element->setAttribute(upperNoteRangeAttribute, current.upperNoteRange);
    return element;
}

std::optional<MpeSettings> MpeConfiguration::readXml(const juce::XmlElement& element)
{
    const auto lower = readCount(element, lowerZoneAttribute);
    const auto upper = readCount(element, upperZoneAttribute);
    const auto master = readCount(element, masterRangeAttribute);
    const auto lowerNote = readCount(element, lowerNoteRangeAttribute);
    const auto upperNote = readCount(element, upperNoteRangeAttribute);
    // All five attributes must read as counts; a single bad one rejects the whole element.
    if (!lower || !upper || !master || !lowerNote || !upperNote)
        return std::nullopt;

    MpeSettings read;
    read.lowerMembers = *lower;
    read.upperMembers = *upper;
    read.masterRange = *master;
    read.lowerNoteRange = *lowerNote;
    read.upperNoteRange = *upperNote;
    // The counts are read one by one, but isValid checks that they fit together.
    if (!read.isValid())
        return std::nullopt;
    return read;
}

// A part that can't be used restores the defaults, MPE off.
void MpeConfiguration::restoreStateXml(const juce::XmlElement* element)
{
    const auto read = element != nullptr ? readXml(*element) : std::nullopt;
    // setSettings also raises requested, so the engine takes the restored or default settings with
    // its next block.
    setSettings(read.value_or(MpeSettings{}));
}
