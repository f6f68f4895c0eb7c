#pragma once

#include "presets/PresetDocument.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>
#include <vector>

// The saved plug-in state: the framework's frame (magic number, length, UTF-8 text, a
// zero byte) around a "PLUGIN" document that names the state format and holds the
// parameter tree, then the parts of the features in use, each an element of its own.
namespace StateBlock
{
inline const juce::Identifier documentTag{ "PLUGIN" };
inline const juce::Identifier formatVersionAttribute{ "version" };
inline const juce::String formatVersion{ "1.2" };

// A block larger than this is refused unread.
constexpr size_t maxBytes = static_cast<size_t>(PresetDocument::maxFileBytes);

// What a usable block holds.
struct Contents
{
    // The parameter tree, completed and repaired as PresetDocument::toParameterTree does.
    juce::ValueTree parameters;

    // The first element of the document with this tag (ignoring case), or null.
    const juce::XmlElement* findPart(const juce::Identifier& tag) const;

    // The document's elements after the parameter tree whose tags are none of `knownTags`
    // nor the tree's, in their order: the parts of a later version, kept as they came.
    std::vector<const juce::XmlElement*> partsOtherThan(const std::vector<juce::Identifier>& knownTags) const;

    std::unique_ptr<juce::XmlElement> document;
};

// Reads a block. Nothing comes back unless the frame is whole (a length beyond the data is
// cut to it), the text is valid UTF-8, plain XML (see PresetDocument::parse) with a
// "PLUGIN" root (any case, any version) and a parameter tree of type `treeType` among
// its children.
std::optional<Contents> read(const void* data, size_t size, const juce::Identifier& treeType);

// Why read() refused a block, in a few words for the user: "too large", or "damaged or beyond
// limits" (broken, or past the limits on elements, nesting and names).
juce::String describeRefusal(size_t size);

// Writes the block of a parameter tree followed by the parts, in their order, into
// `destination` from its start; its size becomes the block's.
void write(const juce::ValueTree& parameters, std::vector<std::unique_ptr<juce::XmlElement>> parts,
           juce::MemoryBlock& destination);
} // namespace StateBlock
