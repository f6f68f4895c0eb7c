/*
 * Turns the preset manager's full list into Sound records and filters, groups and steps through
 * them for the browser. listSounds copies each entry along with its position in the full list. A
 * SoundFilter first checks a sound's category or group, then checks each search word.
 * soundCategories builds the category column from the categories the sounds actually have.
 * neighbourOf steps through whatever vector it is given, wrapping around at both ends.
 */
#include "presets/SoundList.h"

#include "presets/SoundLibrary.h"

#include <algorithm>

namespace
{
// This is a substring test, so the search word "bas" matches a sound in "Bass".
bool containsWord(const Sound& sound, const juce::String& word)
{
    return sound.name.containsIgnoreCase(word) || sound.category.containsIgnoreCase(word) ||
           sound.description.containsIgnoreCase(word);
}

// Group names are checked before plain categories, so a category spelled like a group is read as
// that group. Favourites match by name, so sounds sharing a name are in or out together.
bool inCategory(const Sound& sound, const juce::String& category, const juce::StringArray& favouriteNames)
{
    if (category == SoundFilter::all)
        return true;
    if (category == SoundFilter::favourites)
        return favouriteNames.contains(sound.name);
    if (category == SoundFilter::factory)
        return sound.kind == Sound::Kind::factory;
    if (category == SoundFilter::user)
        return sound.kind == Sound::Kind::user;
    // User presets never match a named category, even one equal to their own stored category.
    return sound.kind != Sound::Kind::user && sound.category == category;
}
} // namespace

std::vector<Sound> listSounds(const Service::PresetManager& manager)
{
    const auto list = manager.getPresetList();

    std::vector<Sound> sounds;
    sounds.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto& entry = list[i];
        // User presets all get the category "User" and their folder's path; other kinds keep the
        // entry's category and get an empty location.
        const bool user = entry.kind == Sound::Kind::user;
        sounds.push_back({ entry.name, user ? SoundFilter::user : entry.category, entry.description, entry.kind,
                           static_cast<int>(i), user ? entry.folder.getFullPathName() : juce::String() });
    }
    return sounds;
}

bool SoundFilter::isSet() const
{
    // A search made only of spaces counts as unset, just as matches() drops empty words.
    return category != all || search.trim().isNotEmpty();
}

bool SoundFilter::matches(const Sound& sound, const juce::StringArray& favouriteNames) const
{
    if (!inCategory(sound, category, favouriteNames))
        return false;
    juce::StringArray words;
    // The search is split at whitespace into words, keeping quoted text together.
    words.addTokens(search, true);
    words.removeEmptyStrings();
    // With no words, all_of is true, so the category test alone decides.
    return std::all_of(words.begin(), words.end(),
                       [&sound](const juce::String& word) { return containsWord(sound, word); });
}

std::vector<Sound> SoundFilter::apply(const std::vector<Sound>& sounds, const juce::StringArray& favouriteNames) const
{
    std::vector<Sound> shown;
    // copy_if keeps the input order, so the shown sounds stay in list order.
    std::copy_if(sounds.begin(), sounds.end(), std::back_inserter(shown),
                 [&](const Sound& sound) { return matches(sound, favouriteNames); });
    return shown;
}

juce::StringArray soundCategories(const std::vector<Sound>& sounds)
{
    juce::StringArray categories;
    // Library categories come first in library order, but only those some sound actually has.
    for (const auto& category : SoundLibrary::categories())
        if (std::any_of(sounds.begin(), sounds.end(), [&](const Sound& s) { return s.category == category; }))
            categories.add(category);
    juce::StringArray others;
    // Categories unknown to the library, from factory or library sounds only, follow in natural
    // sort order.
    for (const auto& sound : sounds)
        if (sound.kind != Sound::Kind::user && sound.category.isNotEmpty() && !categories.contains(sound.category))
            others.addIfNotAlreadyThere(sound.category);
    others.sortNatural();
    categories.addArray(others);
    // Group names are removed so that a sound whose category spells one does not add a second
    // "All" or "User" entry.
    for (const auto& group : { SoundFilter::all, SoundFilter::factory, SoundFilter::user, SoundFilter::favourites })
        categories.removeString(group);

    juce::StringArray column{ SoundFilter::all, SoundFilter::factory };
    column.addArray(categories);
    column.add(SoundFilter::user);
    column.add(SoundFilter::favourites);
    return column;
}

const Sound* neighbourOf(const std::vector<Sound>& sounds, const juce::String& current, int direction)
{
    if (sounds.empty())
        return nullptr;
    const auto count = static_cast<int>(sounds.size());
    const auto found = std::find_if(sounds.begin(), sounds.end(), [&](const Sound& s) { return s.name == current; });
    if (found == sounds.end())
        return &sounds[direction > 0 ? 0 : sounds.size() - 1];
    const int index = static_cast<int>(found - sounds.begin());
    // Adding count - 1 instead of subtracting 1 keeps the operand non-negative for %. With index 0
    // and 5 sounds, (0 + 4) % 5 = 4, which is the last sound.
    return &sounds[static_cast<size_t>((index + (direction > 0 ? 1 : count - 1)) % count)];
}
