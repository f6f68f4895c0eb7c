#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The preset document: the XML form of the parameter tree that user preset files hold
// and that the saved plug-in state wraps.
namespace PresetDocument
{
// Parses the text of a preset file or saved state. Besides text that is not XML it
// refuses what our documents never hold and the framework's reader mishandles: bytes
// that are not UTF-8 (its string code walks them past their end), elements nested more
// than 16 deep (the reader recurses once per level and would run out of stack), a
// document type declaration (its entities can expand without end or recurse forever)
// and processing instructions after the XML declaration (text after one inside an
// element makes the reader loop forever).
std::unique_ptr<juce::XmlElement> parse(const juce::String& text);

// Whether an element's tag is `tag`, ignoring case as readers of these documents do.
bool hasTag(const juce::XmlElement& element, const juce::String& tag);

// The parameter tree of type `treeType` that a document describes, completed so that
// handing it to the parameter tree sets every parameter and nothing keeps a value of
// the tree it replaces: a parameter without an entry (or an entry without a number)
// gets its default, a value that is not a finite number gets the default, and a value
// outside the parameter's range gets the nearest end of the range. Returns an invalid
// tree when the element's tag is not `treeType` or when an element names a property
// twice (the tree would read one and save the other).
juce::ValueTree toParameterTree(const juce::XmlElement& element, const juce::Identifier& treeType);
} // namespace PresetDocument
