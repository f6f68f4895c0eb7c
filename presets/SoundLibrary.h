#pragma once

#include "parameters/ParameterTable.h"

#include <juce_core/juce_core.h>

#include <vector>

// The sound library: the built-in sounds that follow the ten factory presets, and what
// a browser shows of every built-in sound.
//
// How to use it:
// - SoundLibrary::sounds() lists the library sounds in list order: by category in the
//   order of SoundLibrary::categories(), then by name ignoring case. Each has a name,
//   a category, an author, a one-line description and its 29 values (the preset record's
//   order, a choice's index). They come from the preset documents in
//   presets/library/<Category>/<Name>.xml, compiled in and read once per process on first
//   use (from any thread); the list never changes afterwards.
// - SoundLibrary::factoryInfo(position) gives the same description of factory preset
//   `position` (0 to 9); the factory values stay in the factory table.
// - The full list, one numbering everywhere (the preset bar, list positions, Program
//   Change and, counted from 1, nubo-render's --list-presets and -p): the factory presets,
//   then the library in sounds() order, then the user presets sorted by name ignoring
//   case. Service::PresetManager lists it (getPresetList() with each entry's kind,
//   category and description; getAllPresets() as names) and loads any entry by name and
//   position. A library sound loads as a factory preset does, with presetType
//   PresetType::library; like a factory preset it can't be saved over or deleted.
struct SoundInfo
{
    juce::String name;
    juce::String category;
    juce::String author;
    juce::String description;
};

struct LibrarySound : SoundInfo
{
    Param::Values values;
};

namespace SoundLibrary
{
// The library's categories, in list order.
const juce::StringArray& categories();

// The library sounds, in list order.
const std::vector<LibrarySound>& sounds();

// The description of factory preset `position` (0 = "Init"); an empty one outside 0 to 9.
SoundInfo factoryInfo(int position);
} // namespace SoundLibrary
