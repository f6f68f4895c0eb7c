#pragma once

#include "parameters/ParameterTable.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The preset document: the XML form of the parameter tree that user preset files hold
// and that the saved plug-in state wraps.
namespace PresetDocument
{
// Parses the text of a preset file or saved state. Only valid UTF-8 that is plain XML
// within our documents' limits (see isPlainXml) is handed to the framework's reader; any
// other text gives no document.
std::unique_ptr<juce::XmlElement> parse(const juce::String& text);

// A preset file or saved state larger than this is refused unread. Real ones stay far
// below: the parameters take about 2 KiB, two tuning files of up to 64 KiB each at most
// 0.8 MiB even when every byte needs escaping, the mappings 1 KiB.
constexpr juce::int64 maxFileBytes = 8 * 1024 * 1024;

// The bytes of a file of at most maxFileBytes; false for a file that is missing, too large
// or can't be read.
bool loadFile(const juce::File& file, juce::MemoryBlock& bytes);

// The text of a preset file's bytes, decoded as juce::File::loadFileAsString does (a byte
// order mark selects UTF-16).
juce::String decode(const void* data, size_t size);

// The parameter tree a preset file's bytes describe (decode, parse, toParameterTree), or
// an invalid tree when they describe none.
juce::ValueTree readPresetFile(const void* data, size_t size, const juce::Identifier& treeType);

// Whether an element's tag is `tag`, ignoring case as readers of these documents do.
bool hasTag(const juce::XmlElement& element, const juce::String& tag);

// The text a factory preset's value is stored as: two decimals, and no "-0.00" for
// values that round to zero.
juce::String factoryValueText(float value);

// The parameter tree of type `treeType` that a document describes, completed so that
// handing it to the parameter tree sets every parameter and nothing keeps a value of
// the tree it replaces. Values are read by parseNumber, never by the framework: a
// parameter without an entry, or whose value is not a number, gets its default, and a
// value outside the parameter's range (or too large for a double) gets the nearest end
// of the range. Each entry then holds the number its parameter takes, not the text it
// came as. Returns an invalid tree when the element's tag is not `treeType` or when an
// element names a property twice (the tree would read one and save the other).
juce::ValueTree toParameterTree(const juce::XmlElement& element, const juce::Identifier& treeType);

// The values the parameters take from a tree that toParameterTree made, in the table's
// order (a choice's index).
Param::Values valuesOf(const juce::ValueTree& tree);
} // namespace PresetDocument
