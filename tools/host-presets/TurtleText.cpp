/*
 * Small Turtle text helpers: quoting a string with backslash escapes, and splitting text into
 * paragraphs separated by blank lines.
 */
#include "tools/host-presets/TurtleText.h"

juce::String turtleString(const juce::String& text)
{
    // Backslashes are escaped first, so the backslashes added for quotes and newlines are not
    // doubled again.
    return "\"" + text.replace("\\", "\\\\").replace("\"", "\\\"").replace("\n", "\\n") + "\"";
}

juce::StringArray turtleParagraphs(const juce::String& text)
{
    juce::StringArray lines, paragraphs;
    lines.addTokens(text.replace("\r\n", "\n"), "\n", "");
    juce::String paragraph;
    auto endParagraph = [&]
    {
        if (paragraph.isNotEmpty())
            paragraphs.add(paragraph);
        paragraph.clear();
    };
    for (const auto& line : lines)
    {
        if (line.trim().isEmpty())
            endParagraph();
        else
            paragraph << line << "\n";
    }
    endParagraph();
    return paragraphs;
}
