#include "presets/PlainXml.h"

#include <gtest/gtest.h>

namespace
{
juce::String nested(int depth)
{
    return juce::String::repeatedString("<a>", depth - 1) + "<a/>" + juce::String::repeatedString("</a>", depth - 1);
}
} // namespace

TEST(PlainXml, AcceptsTheMarkUpOurDocumentsAreWrittenIn)
{
    const juce::StringArray plain{
        "<a/>",
        "\n <?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a x=\"1\" y='2'>\n  <b/> <c-d z.e=\"v\"></c-d>\t</a>\n",
        "<a x=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x1F600;\" base64:y=\"3.AAAA\"/>",
        juce::String::fromUTF8("<a x=\"ü > 1 / 'q'\"/>"),
        nested(16),
    };
    for (const auto& text : plain)
        EXPECT_TRUE(isPlainXml(text)) << text;
}

TEST(PlainXml, RefusesEverythingElse)
{
    const juce::StringArray notPlain{
        "",
        "text",
        "<a>",
        "<a></b>",
        "<a/><b/>",
        "<a/>text",
        "<a>text</a>",
        "<a><!-- comment --></a>",
        "<a><?pi?>text</a>",
        "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a x=\"&e;\"/>",
        "<a><![CDATA[x]]></a>",
        "<?xml version=\"1.0\"<a/>",
        "<1a/>",
        "<a x=1/>",
        "<a x=\"1\"y=\"2\"/>",
        "<a x=\"1/>",
        "<a x=\"<\"/>",
        "<a x=\"&e;\"/>",
        "<a x=\"&amp\"/>",
        "<a x=\"&#x",
        "<a x=\"&#x\"/>",
        "<a x=\"&#xg;\"/>",
        "<a x=\"&#0;\"/>",
        "<a x=\"&#xD800;\"/>",
        "<a x=\"&#x110000;\"/>",
        nested(17),
    };
    for (const auto& text : notPlain)
        EXPECT_FALSE(isPlainXml(text)) << text;
}

namespace
{
juce::String attributes(int count, int firstName = 0)
{
    juce::String text;
    for (int i = firstName; i < firstName + count; ++i)
        text << " n" << i << "=\"\"";
    return text;
}

// `count` attributes in children of a root, limits.attributesPerElement in each but the
// last, named n0, n1, ... and from n0 again after `names` of them (a multiple of the
// children's share). Every element is named a.
juce::String documentWithAttributes(int count, int names)
{
    const PlainXmlLimits limits;
    juce::String children;
    for (int i = 0; i < count; i += limits.attributesPerElement)
        children << "<a" << attributes(std::min(limits.attributesPerElement, count - i), i % names) << "/>";
    return "<a>" + children + "</a>";
}

// A root holding `count` elements named e0, e1, ...
juce::String documentWithElementNames(int count)
{
    juce::String children;
    for (int i = 0; i < count; ++i)
        children << "<e" << i << "/>";
    return "<a>" + children + "</a>";
}

// An attribute named `name` whose value is `text` bytes of text, then `references` references.
juce::String attribute(const char* name, int text, juce::int64 references)
{
    return juce::String(" ") + name + "=\"" + juce::String::repeatedString("x", text) +
           juce::String::repeatedString("&lt;", static_cast<int>(references)) + "\"";
}

// The most references a value of nothing else may hold after the document's values have cost
// `copied` bytes of copies: the framework copies the value decoded so far for each one,
// n * (n - 1) / 2 bytes in all.
juce::int64 mostReferences(juce::int64 copied)
{
    juce::int64 count = 0;
    while (copied + (count + 1) * count / 2 <= PlainXmlLimits().copiedValueBytes)
        ++count;
    return count;
}

// Two values of references that bring the copies to the bound, or just past it.
juce::String documentWithCopies(int past)
{
    const auto first = mostReferences(PlainXmlLimits().copiedValueBytes / 2);
    const auto second = mostReferences(first * (first - 1) / 2) + past;
    return "<a" + attribute("u", 0, first) + attribute("v", 0, second) + "/>";
}
} // namespace

// Each bound of what the framework's reader is handed, just reached and just passed.
TEST(PlainXml, EachBoundIsReachedButNotPassed)
{
    const PlainXmlLimits limits;
    const auto name = [](int bytes) { return juce::String::repeatedString("n", bytes); };
    struct Case
    {
        const char* bound;
        juce::String within, past;
    };
    const Case cases[]{
        { "elements", "<a>" + juce::String::repeatedString("<a/>", limits.elements - 1) + "</a>",
          "<a>" + juce::String::repeatedString("<a/>", limits.elements) + "</a>" },
        { "attributes in an element", "<a" + attributes(limits.attributesPerElement) + "/>",
          "<a" + attributes(limits.attributesPerElement + 1) + "/>" },
        { "attributes in all", documentWithAttributes(limits.attributes, limits.attributesPerElement),
          documentWithAttributes(limits.attributes + 1, limits.attributesPerElement) },
        { "names of attributes", documentWithAttributes(limits.names - 1, limits.names),
          documentWithAttributes(limits.names, limits.names) },
        { "names of elements", documentWithElementNames(limits.names - 1), documentWithElementNames(limits.names) },
        { "length of an attribute name", "<a " + name(limits.nameBytes) + "=\"\"/>",
          "<a " + name(limits.nameBytes + 1) + "=\"\"/>" },
        { "length of an element name", "<" + name(limits.nameBytes) + "/>", "<" + name(limits.nameBytes + 1) + "/>" },
        { "copies of values", documentWithCopies(0), documentWithCopies(1) },
        { "text before a reference", "<a" + attribute("v", limits.bytesBeforeAReference, 1) + "/>",
          "<a" + attribute("v", limits.bytesBeforeAReference + 1, 1) + "/>" },
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(isPlainXml(c.within)) << c.bound;
        EXPECT_FALSE(isPlainXml(c.past)) << c.bound;
    }
}
