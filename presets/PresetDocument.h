#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The preset document: the XML form of the parameter tree that user preset files hold
// and that the saved plug-in state wraps.
namespace PresetDocument
{
// Whether an element's tag is `tag`, ignoring case as readers of these documents do.
bool hasTag(const juce::XmlElement& element, const juce::String& tag);

// The parameter tree of type `treeType` that a document describes, completed so that
// handing it to the parameter tree sets every parameter and nothing keeps a value of
// the tree it replaces: a parameter without an entry (or an entry without a value)
// gets its default, a value that is not a finite number gets the default, and a value
// outside the parameter's range gets the nearest end of the range. Returns an invalid
// tree when the element's tag is not `treeType`.
juce::ValueTree toParameterTree(const juce::XmlElement& element, const juce::Identifier& treeType);
} // namespace PresetDocument
