#include "presets/PlainXml.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace
{
// A recogniser over the text's bytes: every mark-up character is ASCII, and bytes of
// other characters may only stand inside attribute values.
class PlainXmlReader
{
public:
    PlainXmlReader(const char* text, int depthLimit, int elementLimit)
        : p(text), end(text + std::strlen(text)), maxDepth(depthLimit), elementsLeft(elementLimit)
    {
    }

    bool readDocument()
    {
        skipSpace();
        if (startsWith("<?xml") && !skipDeclaration())
            return false;
        skipSpace();
        return readTree() && (skipSpace(), p == end);
    }

private:
    bool readTree()
    {
        std::vector<std::string_view> open;
        for (;;)
        {
            std::string_view name;
            bool selfClosing = false;
            if (--elementsLeft < 0 || !readStartTag(name, selfClosing))
                return false;
            if (static_cast<int>(open.size()) >= maxDepth)
                return false;
            if (!selfClosing)
                open.push_back(name);

            for (;;)
            {
                if (open.empty())
                    return true;
                skipSpace();
                if (!take("</"))
                    break;
                if (!readName(name) || name != open.back())
                    return false;
                skipSpace();
                if (!take(">"))
                    return false;
                open.pop_back();
            }
        }
    }

    bool readStartTag(std::string_view& name, bool& selfClosing)
    {
        if (!take("<") || !readName(name))
            return false;
        for (;;)
        {
            const bool spaced = skipSpace();
            if (take("/>"))
            {
                selfClosing = true;
                return true;
            }
            if (take(">"))
                return true;
            if (!spaced || !readAttribute())
                return false;
        }
    }

    bool readAttribute()
    {
        std::string_view name;
        if (!readName(name))
            return false;
        skipSpace();
        if (!take("="))
            return false;
        skipSpace();
        if (p == end || (*p != '"' && *p != '\''))
            return false;

        const char quote = *p++;
        while (p != end && *p != quote)
        {
            if (*p == '<')
                return false;
            if (*p != '&')
                ++p;
            else if (!readReference())
                return false;
        }
        return take(quote == '"' ? "\"" : "'");
    }

    bool readReference()
    {
        ++p;
        if (!take("#"))
            return take("amp;") || take("lt;") || take("gt;") || take("quot;") || take("apos;");

        const int base = take("x") ? 16 : 10;
        juce::uint32 code = 0;
        int digits = 0;
        for (; p != end && *p != ';'; ++p)
        {
            const int digit = base == 16 ? juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(*p))
                                         : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
            if (digit < 0 || ++digits > 7)
                return false;
            code = code * static_cast<juce::uint32>(base) + static_cast<juce::uint32>(digit);
        }
        const bool validCharacter = code > 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
        return digits > 0 && take(";") && validCharacter;
    }

    bool skipDeclaration()
    {
        for (p += 5; p != end && *p != '<' && *p != '>'; ++p)
            if (take("?>"))
                return true;
        return false;
    }

    bool readName(std::string_view& name)
    {
        const auto* start = p;
        if (p == end || !(isLetter(*p) || *p == '_'))
            return false;
        while (p != end && (isLetter(*p) || (*p >= '0' && *p <= '9') || std::strchr("_-.:", *p) != nullptr))
            ++p;
        name = std::string_view(start, static_cast<size_t>(p - start));
        return true;
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    bool skipSpace()
    {
        const auto* start = p;
        while (p != end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
            ++p;
        return p != start;
    }

    bool startsWith(std::string_view text) const
    {
        return static_cast<size_t>(end - p) >= text.size() && std::string_view(p, text.size()) == text;
    }

    bool take(std::string_view text)
    {
        if (!startsWith(text))
            return false;
        p += text.size();
        return true;
    }

    const char* p;
    const char* const end;
    const int maxDepth;
    int elementsLeft;
};
} // namespace

bool isPlainXml(const juce::String& text, int maxDepth, int maxElements)
{
    return PlainXmlReader(text.toRawUTF8(), maxDepth, maxElements).readDocument();
}
