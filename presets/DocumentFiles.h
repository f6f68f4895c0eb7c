#pragma once

#include <juce_core/juce_core.h>

// The files that keep a user's documents (presets, settings): where the desktop's base
// folders are, and writing a document so that a reader never sees half of it.

// The folder an XDG base-folder variable names (XDG_CONFIG_HOME, XDG_DATA_HOME, ...), or
// the home folder's `homeFallback` (".config", ".local/share", ...) when the variable is
// unset, empty or not an absolute path.
juce::File xdgBaseFolder(const char* variable, const juce::String& homeFallback);

// Writes the document into a hidden temporary file beside `target`, then renames it over
// the target, so the file appears whole or not at all; makes the target's folder when it
// is missing. Returns whether the target now holds the document.
bool writeDocumentWhole(const juce::XmlElement& document, const juce::File& target);
