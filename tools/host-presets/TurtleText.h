#pragma once

#include <juce_core/juce_core.h>

// Pieces of the Turtle text that LV2 bundles are written in.

// A quoted string with Turtle's escapes.
juce::String turtleString(const juce::String& text);

// The text's paragraphs, as the framework writes its statements: separated by blank
// lines, each kept with its lines' ends.
juce::StringArray turtleParagraphs(const juce::String& text);
