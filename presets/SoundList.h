#pragma once

#include "presets/PresetManager.h"

#include <vector>

// The sounds of the preset manager's full list as a browser shows and filters them.
struct Sound
{
    using Kind = Service::PresetManager::Kind;

    juce::String name;
    juce::String category;    // a sound's kind of sound ("Bass", "Pad", ...); "User" for user presets
    juce::String description; // one line, for the factory and library sounds
    Kind kind;
    int position;          // in the full list
    juce::String location; // where a user preset lives: its folder
};

// Every sound of the full list, in list order.
std::vector<Sound> listSounds(const Service::PresetManager& manager);

// What a browser shows: one category (or a group such as "All" or "Favourites") and a
// search text. The words of the search each have to appear, ignoring case, in a sound's
// name, category or description.
struct SoundFilter
{
    static inline const juce::String all{ "All" };
    static inline const juce::String factory{ "Factory" };
    static inline const juce::String user{ "User" };
    static inline const juce::String favourites{ "Favourites" };

    juce::String category = all;
    juce::String search;

    // Whether it shows less than the full list.
    bool isSet() const;
    bool matches(const Sound& sound, const juce::StringArray& favouriteNames) const;
    std::vector<Sound> apply(const std::vector<Sound>& sounds, const juce::StringArray& favouriteNames) const;
};

// The browser's column of categories: All, Factory, the categories of the factory and
// library sounds in the library's order, User, Favourites.
juce::StringArray soundCategories(const std::vector<Sound>& sounds);

// The sound after (direction 1) or before (-1) the first one named `current`, wrapping
// around at both ends; when no sound has that name, the first (1) or last (-1) one.
// Null when there are no sounds.
const Sound* neighbourOf(const std::vector<Sound>& sounds, const juce::String& current, int direction);
