/*
 * Keeps an instance's tempo choices in two atomics: every choice except the own tempo is packed
 * into one 64-bit word, and the own tempo sits in an atomic double, so get can run on the audio
 * thread without locks. set validates before storing, createStateXml writes a TEMPO element only
 * for non-default choices, and readXml reads each attribute separately, falling back to that
 * field's default.
 */
#include "state/TempoSettings.h"

#include <array>
#include <cmath>
#include <cstring>

namespace
{
const juce::Identifier tempoTag{ "TEMPO" };
const juce::Identifier lfoSyncAttribute{ "lfoSync" };
const juce::Identifier arpeggiatorAttribute{ "arpeggiator" };
const juce::Identifier modeAttribute{ "arpMode" };
const juce::Identifier rateAttribute{ "arpRate" };
const juce::Identifier octavesAttribute{ "arpOctaves" };
const juce::Identifier gateAttribute{ "arpGate" };
const juce::Identifier latchAttribute{ "arpLatch" };
const juce::Identifier ownTempoAttribute{ "ownTempo" };

// The modes as the state and the renderer's options name them, in the modes' order.
constexpr std::array<const char*, ArpPattern::modeCount> modeNames{
    "up", "down", "updown", "downup", "played", "random"
};

// The packed word's fields: the sync's note value plus one (0 while off), then the
// arpeggiator's switches and choices, and the gate's float bits in the upper half.
constexpr int syncBits = 0, onBit = 5, modeBits = 6, rateBits = 9, octaveBits = 14, latchBit = 17, gateBits = 32;

// Extracts width bits starting at bit shift: shift 6, width 3 on a word whose bits 6–8 are 101
// gives 5.
std::uint64_t field(std::uint64_t packed, int shift, int width) noexcept
{
    return (packed >> shift) & ((std::uint64_t{ 1 } << width) - 1);
}

// Accepts only plain decimal text of at most 16 characters inside [low, high]; exponents, a plus
// sign, hex or non-finite results give nothing.
std::optional<double> readNumber(const juce::XmlElement& element, const juce::Identifier& attribute, double low,
                                 double high)
{
    const auto text = element.getStringAttribute(attribute).trim();
    // Text such as "-" or "." passes this filter and reads as 0, which the range check then
    // judges.
    if (text.isEmpty() || text.length() > 16 || !text.containsOnly("0123456789.-"))
        return std::nullopt;
    const double value = text.getDoubleValue();
    if (!std::isfinite(value) || value < low || value > high)
        return std::nullopt;
    return value;
}

// Only the exact strings "1" and "0" count; "true" or " 1" gives nothing, so the caller keeps its
// default.
std::optional<bool> readSwitch(const juce::XmlElement& element, const juce::Identifier& attribute)
{
    const auto text = element.getStringAttribute(attribute);
    if (text == "1")
        return true;
    if (text == "0")
        return false;
    return std::nullopt;
}

std::optional<NoteValue> readNoteValue(const juce::XmlElement& element, const juce::Identifier& attribute)
{
    return NoteValue::parse(element.getStringAttribute(attribute).toStdString());
}

// Matches case-sensitively against modeNames and uses the matching index as the mode, so the array
// must follow the enum's order.
std::optional<ArpPattern::Mode> readMode(const juce::XmlElement& element)
{
    const auto text = element.getStringAttribute(modeAttribute);
    for (size_t i = 0; i < modeNames.size(); ++i)
        if (text == modeNames[i])
            return static_cast<ArpPattern::Mode>(i);
    return std::nullopt;
}

// Each field falls back to its own default, so one bad attribute leaves the others as saved.
ArpeggiatorSettings readArpeggiator(const juce::XmlElement& element)
{
    ArpeggiatorSettings settings;
    settings.on = readSwitch(element, arpeggiatorAttribute).value_or(settings.on);
    settings.mode = readMode(element).value_or(settings.mode);
    const auto rate = readNoteValue(element, rateAttribute);
    // A rate outside the slowest-to-fastest index range is dropped, not clamped.
    if (rate && rate->index() >= ArpeggiatorSettings::slowestRate.index() &&
        rate->index() <= ArpeggiatorSettings::fastestRate.index())
        settings.rate = *rate;
    const auto octaves = readNumber(element, octavesAttribute, 1, ArpeggiatorSettings::maxOctaves);
    // Octaves must be whole: "2" gives 2, while "2.5" keeps the default.
    if (octaves && *octaves == std::floor(*octaves))
        settings.octaves = static_cast<int>(*octaves);
    settings.gate = static_cast<float>(
        readNumber(element, gateAttribute, ArpeggiatorSettings::minGate, ArpeggiatorSettings::maxGate)
            .value_or(settings.gate));
    settings.latch = readSwitch(element, latchAttribute).value_or(settings.latch);
    return settings;
}
} // namespace

bool TempoChoices::isDefault() const noexcept
{
    return *this == TempoChoices{};
}

bool TempoChoices::operator==(const TempoChoices& other) const noexcept
{
    const auto& a = arpeggiator;
    const auto& b = other.arpeggiator;
    return lfoSync == other.lfoSync && ownTempo == other.ownTempo && a.on == b.on && a.mode == b.mode &&
           a.rate == b.rate && a.octaves == b.octaves && a.gate == b.gate && a.latch == b.latch;
}

// Layout from the low bits up: sync in bits 0–4, on at 5, mode in 6–8, rate index in 9–13, octaves
// in 14–16, latch at 17, and the gate's float bits in 32–63; a value wider than its field would
// spill into the next one.
std::uint64_t TempoSettings::pack(const TempoChoices& choices) noexcept
{
    const auto& arp = choices.arpeggiator;
    std::uint32_t gate = 0;
    std::memcpy(&gate, &arp.gate, sizeof gate);
    // 0 stands for no sync, so note index 4 packs as 5 and unpacks as 4.
    const auto sync = static_cast<std::uint64_t>(choices.lfoSync ? choices.lfoSync->index() + 1 : 0);
    return sync << syncBits | std::uint64_t{ arp.on } << onBit | static_cast<std::uint64_t>(arp.mode) << modeBits |
           static_cast<std::uint64_t>(arp.rate.index()) << rateBits |
           static_cast<std::uint64_t>(arp.octaves) << octaveBits | std::uint64_t{ arp.latch } << latchBit |
           std::uint64_t{ gate } << gateBits;
}

TempoChoices TempoSettings::unpack(std::uint64_t packed) noexcept
{
    TempoChoices choices;
    if (const auto sync = static_cast<int>(field(packed, syncBits, 5)); sync > 0)
        choices.lfoSync = NoteValue::fromIndex(sync - 1);
    auto& arp = choices.arpeggiator;
    arp.on = field(packed, onBit, 1) != 0;
    arp.mode = static_cast<ArpPattern::Mode>(field(packed, modeBits, 3));
    arp.rate = NoteValue::fromIndex(static_cast<int>(field(packed, rateBits, 5)));
    arp.octaves = static_cast<int>(field(packed, octaveBits, 3));
    arp.latch = field(packed, latchBit, 1) != 0;
    const auto gate = static_cast<std::uint32_t>(field(packed, gateBits, 32));
    std::memcpy(&arp.gate, &gate, sizeof gate);
    return choices;
}

TempoChoices TempoSettings::get() const noexcept
{
    // The tempo stays outside the word because a double needs all 64 bits.
    auto choices = unpack(packedChoices.load());
    choices.ownTempo = ownTempo.load();
    return choices;
}

void TempoSettings::set(const TempoChoices& choices) noexcept
{
    auto valid = choices;
    // Only the arpeggiator is validated; lfoSync is packed as given.
    valid.arpeggiator = choices.arpeggiator.validated();
    packedChoices.store(pack(valid));
    // A NaN, infinite or out-of-range tempo becomes the default instead of being clamped, so 0
    // becomes defaultTempo.
    const bool tempoInRange = std::isfinite(choices.ownTempo) && choices.ownTempo >= SongClock::minTempo &&
                              choices.ownTempo <= SongClock::maxTempo;
    ownTempo.store(tempoInRange ? choices.ownTempo : SongClock::defaultTempo);
}

juce::Identifier TempoSettings::getStateTag() const
{
    return tempoTag;
}

// <TEMPO lfoSync="1/8 T" arpeggiator="1" arpMode="updown" arpRate="1/16" arpOctaves="2"
// arpGate="50" arpLatch="0" ownTempo="120"/>, only while some choice differs from its
// default; without sync the lfoSync attribute is left out.
std::unique_ptr<juce::XmlElement> TempoSettings::createStateXml() const
{
    const auto choices = get();
    // Null tells the processor to write no TEMPO element.
    if (choices.isDefault())
        return nullptr;

    const auto& arp = choices.arpeggiator;
    auto element = std::make_unique<juce::XmlElement>(tempoTag);
    if (choices.lfoSync)
        element->setAttribute(lfoSyncAttribute, juce::String(choices.lfoSync->text()));
    element->setAttribute(arpeggiatorAttribute, arp.on ? 1 : 0);
    element->setAttribute(modeAttribute, modeNames[static_cast<size_t>(arp.mode)]);
    element->setAttribute(rateAttribute, juce::String(arp.rate.text()));
    element->setAttribute(octavesAttribute, arp.octaves);
    element->setAttribute(gateAttribute, static_cast<double>(arp.gate));
    element->setAttribute(latchAttribute, arp.latch ? 1 : 0);
    element->setAttribute(ownTempoAttribute, choices.ownTempo);
    return element;
}

TempoChoices TempoSettings::readXml(const juce::XmlElement& element)
{
    TempoChoices choices;
    // Anything NoteValue::parse cannot read leaves the LFO unsynced.
    choices.lfoSync = readNoteValue(element, lfoSyncAttribute);
    choices.arpeggiator = readArpeggiator(element);
    choices.ownTempo =
        readNumber(element, ownTempoAttribute, SongClock::minTempo, SongClock::maxTempo).value_or(choices.ownTempo);
    return choices;
}

// A null element, meaning the state has no TEMPO part, resets every choice to its default through
// set.
void TempoSettings::restoreStateXml(const juce::XmlElement* element)
{
    set(element != nullptr ? readXml(*element) : TempoChoices{});
}
