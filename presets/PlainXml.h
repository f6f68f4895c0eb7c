#pragma once

#include <juce_core/juce_core.h>

// The most a document handed to the framework's XML reader may hold. Besides growing with
// the counts, the reader's time grows with the square of two things: the distinct names (it
// keeps every element and attribute name in one sorted pool, where each new name moves the
// ones after it) and the references in an attribute value (it appends each reference, and
// each run of text between them, to the value, copying what it has read so far). The
// defaults are our documents' limits, far above the largest real one: a saved state with
// every part in use (each parameter mapped to a controller, both MPE zones, two tuning files
// of 64 KiB whose every byte is written as a reference) holds 65 elements, 131 attributes
// and 24 names of at most 23 bytes; its references stand within the first 64 KiB of their
// values, which cost 4 GiB of copies. A settings file holds an element per favourite.
struct PlainXmlLimits
{
    int depth = 16; // elements nested in one another
    int elements = 10000;
    int attributesPerElement = 256;
    int attributes = 32768; // in the whole document
    int names = 512;        // distinct element and attribute names in the whole document
    int nameBytes = 256;
    int bytesBeforeAReference = 128 * 1024;                // the most a value decodes to before a reference
    juce::int64 copiedValueBytes = juce::int64{ 8 } << 30; // in the whole document
};

// Whether a text is plain XML as our documents are written, within `limits`: white space,
// an optional XML declaration, then one element tree whose elements carry quoted attributes
// and hold only elements and white space, whose closing tags match, and whose only
// references are the five predefined ones and numeric ones to valid characters. Comments,
// processing instructions, document types, character data and CDATA sections are not
// plain. The framework's XML reader mishandles some of them (it loops forever, recurses
// without bound or reads past the text), so it is only handed plain text.
bool isPlainXml(const juce::String& text, const PlainXmlLimits& limits = {});
