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
        EXPECT_TRUE(isPlainXml(text, 16)) << text;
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
        EXPECT_FALSE(isPlainXml(text, 16)) << text;
}
