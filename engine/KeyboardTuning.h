#pragma once

#include "engine/ScalaFile.h"

#include <array>

// The pitch of every MIDI key as the equal-tempered note it sounds as (69 = 440 Hz
// before the octave and tuning parameters; fractions between the keys). In standard
// tuning every key sounds as its own number. An unmapped key is silent.
struct KeyboardTuning
{
    static constexpr int numKeys = 128;

    std::array<float, numKeys> pitches{};
    std::array<bool, numKeys> mapped{};

    static KeyboardTuning standard() noexcept;

    // The tuning a scale and a keyboard map give, or why they can't be played together.
    static ScalaResult<KeyboardTuning> fromScala(const Scale& scale, const KeyboardMap& map);

    // Keys out of range are unmapped.
    bool isMapped(int key) const noexcept;
    // An unmapped key reports its own number, so that glides from it stay finite.
    float pitch(int key) const noexcept;
    // The key's frequency in Hz with the tuning parameter at 0.
    double frequency(int key) const noexcept;

    bool operator==(const KeyboardTuning& other) const noexcept;
};
