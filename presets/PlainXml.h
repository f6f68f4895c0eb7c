#pragma once

#include <juce_core/juce_core.h>

#include <limits>

// Whether a text is plain XML as our documents are written: white space, an optional
// XML declaration, then one element tree of at most maxElements elements nested at most
// maxDepth deep, whose elements carry quoted attributes and hold only elements and white
// space, whose closing tags match, and whose only references are the five predefined ones and numeric ones to
// valid characters. Comments, processing instructions, document types, character data
// and CDATA sections are not plain. The framework's XML reader mishandles some of them
// (it loops forever, recurses without bound or reads past the text), so it is only
// handed plain text.
bool isPlainXml(const juce::String& text, int maxDepth, int maxElements = std::numeric_limits<int>::max());
