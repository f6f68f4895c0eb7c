#pragma once

#include "presets/PlainXml.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <set>
#include <vector>

// Crafted worst cases of the three documents Nubo reads (a saved state, a user preset file
// and the settings file): each stands at a bound of the plain-XML check (presets/PlainXml.h),
// just within it (the document is read) or just past it (it is refused), made by adding to
// a real document.
inline constexpr PlainXmlLimits limits;

// The text a crafted case adds to a real document: attributes of the element that holds
// the document's entries, and elements after its entries.
struct Addition
{
    juce::String attributes, elements;
};

// Where additions go in one kind of document, and what the real document holds already.
struct Document
{
    juce::String text;
    juce::String holderTag; // the element additions go into
    juce::String entryTag;  // the tag of the holder's children
    int holderDepth;
    juce::int64 maxBytes;

    int elements = 0, attributes = 0;
    std::set<juce::String> names;
};

Document describe(juce::String text, juce::String holderTag, juce::String entryTag, int holderDepth,
                  juce::int64 maxBytes);
juce::String withAddition(const Document& document, const Addition& addition);

// Names that sort downwards, so that each one goes to the front of the sorted pool: the
// pool's worst order. All of them are `bytes` long.
juce::String nameOf(int index, int count, int bytes = 8);

// `count` attributes named by `name`, at most `perElement` in each entry element.
juce::String entriesWithAttributes(const Document& document, int count, int perElement,
                                   const std::function<juce::String(int)>& name);

// A crafted document: its case ("attribute names/within", "attribute names/past", ...)
// and its text.
struct CraftedDocument
{
    juce::String name;
    juce::String text;
};

// Every crafted case of a kind of document, at its bound and past it.
std::vector<CraftedDocument> craftedDocuments(const Document& document);

// A state's text framed as the plug-in's state block, and the text of a state block.
juce::MemoryBlock stateBlockOf(const juce::String& text);
juce::String stateTextOf(const juce::MemoryBlock& block);

// The real documents the cases add to: a new instance's saved state and its parameters as
// a preset file, and a settings file with one favourite.
struct RealDocuments
{
    RealDocuments();

    Document state, preset, settings;
};
