/*
 * Turns a Scala scale and keyboard map into a per-key pitch table in semitones, where key 69 is
 * 440 Hz, with a flag per key for whether the map plays it. keyCents finds each key's degree in
 * cents, and fromScala anchors those cents to the map's reference note and frequency. pitch and
 * frequency read the table, and outside it fall back to the key number itself.
 */
#include "engine/KeyboardTuning.h"

#include <cmath>
#include <limits>

namespace
{
constexpr int referenceKey = 69;
constexpr double referenceHz = 440.0;

// Cents above the scale's degree 0 of the degree a key plays, or nothing for an unmapped key.
std::optional<double> keyCents(const Scale& scale, const KeyboardMap& map, int key)
{
    const int offset = key - map.middleNote;
    // A map of size 0 is linear: the key's offset from the middle note is its scale degree.
    if (map.size == 0)
        return scale.degreeCents(offset);

    const int repetition = ScalaFile::repetitionOf(offset, map.size);
    const auto index = static_cast<size_t>(offset - repetition * map.size);
    if (index >= map.mapping.size() || map.mapping[index] == KeyboardMap::unmapped)
        return std::nullopt;

    // Degree 0 as the octave degree means each repetition spans the scale's last degree.
    const double repeatCents = map.octaveDegree == 0 ? scale.cents.back() : scale.degreeCents(map.octaveDegree);
    return scale.degreeCents(map.mapping[index]) + repetition * repeatCents;
}

bool fitsFloat(double x) noexcept
{
    return std::isfinite(x) && std::abs(x) <= static_cast<double>(std::numeric_limits<float>::max());
}
} // namespace

KeyboardTuning KeyboardTuning::standard() noexcept
{
    KeyboardTuning tuning;
    for (int key = 0; key < numKeys; ++key)
    {
        tuning.pitches[static_cast<size_t>(key)] = static_cast<float>(key);
        tuning.mapped[static_cast<size_t>(key)] = true;
    }
    return tuning;
}

// A key's pitch is the reference key's plus the cents between their degrees; keys
// outside the map's range keep their standard pitch.
ScalaResult<KeyboardTuning> KeyboardTuning::fromScala(const Scale& scale, const KeyboardMap& map)
{
    const auto referenceCents = keyCents(scale, map, map.referenceNote);
    if (!referenceCents)
        return ScalaResult<KeyboardTuning>::refused("the keyboard map's reference note " +
                                                    juce::String(map.referenceNote) + " plays no scale degree");

    // The reference frequency shifts the reference key's pitch: 432 Hz gives 69 + 12 *
    // log2(432/440), about 68.68.
    const double referencePitch = referenceKey + 12.0 * std::log2(map.referenceFrequency / referenceHz);
    auto tuning = standard();
    for (int key = map.firstNote; key <= map.lastNote; ++key)
    {
        const auto cents = keyCents(scale, map, key);
        // For example, a key 700 cents above the reference note with the reference at 440 Hz gets
        // pitch 69 + 7 = 76.
        const double pitch = cents ? referencePitch + (*cents - *referenceCents) / 100.0 : 0.0;
        const auto index = static_cast<size_t>(key);
        // Keys with no degree, or a pitch too large for a float, are marked unmapped and keep
        // their standard pitch.
        tuning.mapped[index] = cents.has_value() && fitsFloat(pitch);
        tuning.pitches[index] = tuning.mapped[index] ? static_cast<float>(pitch) : static_cast<float>(key);
    }
    return { tuning, {} };
}

bool KeyboardTuning::isMapped(int key) const noexcept
{
    return key >= 0 && key < numKeys && mapped[static_cast<size_t>(key)];
}

float KeyboardTuning::pitch(int key) const noexcept
{
    // Keys outside the table take their own number, so frequency falls back to equal temperament.
    return key >= 0 && key < numKeys ? pitches[static_cast<size_t>(key)] : static_cast<float>(key);
}

double KeyboardTuning::frequency(int key) const noexcept
{
    return referenceHz * std::exp2((static_cast<double>(pitch(key)) - referenceKey) / 12.0);
}

bool KeyboardTuning::operator==(const KeyboardTuning& other) const noexcept
{
    return pitches == other.pitches && mapped == other.mapped;
}
