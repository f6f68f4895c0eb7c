#include "presets/PlainXml.h"

#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace
{
// A recogniser over the text's bytes: every mark-up character is ASCII, and bytes of
// other characters may only stand inside attribute values.
class PlainXmlReader
{
public:
    PlainXmlReader(const char* text, const PlainXmlLimits& documentLimits)
        : p(text), end(text + std::strlen(text)), limits(documentLimits)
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
            if (++elements > limits.elements || !readStartTag(name, selfClosing))
                return false;
            if (static_cast<int>(open.size()) >= limits.depth)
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
        if (!take("<") || !readPooledName(name))
            return false;
        for (int attributesHere = 0;; ++attributesHere)
        {
            const bool spaced = skipSpace();
            if (take("/>"))
            {
                selfClosing = true;
                return true;
            }
            if (take(">"))
                return true;
            if (!spaced || attributesHere == limits.attributesPerElement || ++attributes > limits.attributes ||
                !readAttribute())
                return false;
        }
    }

    bool readAttribute()
    {
        std::string_view name;
        if (!readPooledName(name))
            return false;
        skipSpace();
        if (!take("="))
            return false;
        skipSpace();
        return readValue();
    }

    // The framework appends each reference of a value, and each run of text between them, to
    // what it has read of the value, copying that: the copies are counted, and a reference
    // only stands early in a value, so that none of them is long.
    bool readValue()
    {
        if (p == end || (*p != '"' && *p != '\''))
            return false;
        const char quote = *p++;
        juce::int64 decoded = 0;
        while (p != end && *p != quote)
        {
            copiedBytes += decoded;
            const bool reference = *p == '&';
            if (copiedBytes > limits.copiedValueBytes || (reference && decoded > limits.bytesBeforeAReference))
                return false;
            const int bytes = reference ? readReference() : readText(quote);
            if (bytes == 0)
                return false;
            decoded += bytes;
        }
        return take(quote == '"' ? "\"" : "'");
    }

    // Text up to the next reference or the quote; its length, or 0 when it holds a '<'.
    int readText(char quote)
    {
        const auto* start = p;
        while (p != end && *p != quote && *p != '&' && *p != '<')
            ++p;
        return p != end && *p == '<' ? 0 : static_cast<int>(p - start);
    }

    // The bytes of the character a reference stands for in UTF-8, or 0 when it is not a
    // valid reference.
    int readReference()
    {
        ++p;
        if (!take("#"))
            return take("amp;") || take("lt;") || take("gt;") || take("quot;") || take("apos;") ? 1 : 0;

        const int base = take("x") ? 16 : 10;
        juce::uint32 code = 0;
        int digits = 0;
        for (; p != end && *p != ';'; ++p)
        {
            const int digit = base == 16 ? juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(*p))
                                         : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
            if (digit < 0 || ++digits > 7)
                return 0;
            code = code * static_cast<juce::uint32>(base) + static_cast<juce::uint32>(digit);
        }
        const bool validCharacter = code > 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
        if (digits == 0 || !take(";") || !validCharacter)
            return 0;
        return static_cast<int>(juce::CharPointer_UTF8::getBytesRequiredFor(static_cast<juce::juce_wchar>(code)));
    }

    bool skipDeclaration()
    {
        for (p += 5; p != end && *p != '<' && *p != '>'; ++p)
            if (take("?>"))
                return true;
        return false;
    }

    // The name of an element or attribute, which the framework keeps in its pool of names.
    bool readPooledName(std::string_view& name)
    {
        if (!readName(name))
            return false;
        names.insert(name);
        return static_cast<int>(names.size()) <= limits.names;
    }

    bool readName(std::string_view& name)
    {
        const auto* start = p;
        if (p == end || !(isLetter(*p) || *p == '_'))
            return false;
        while (p != end && (isLetter(*p) || (*p >= '0' && *p <= '9') || std::strchr("_-.:", *p) != nullptr))
            ++p;
        name = std::string_view(start, static_cast<size_t>(p - start));
        return static_cast<int>(name.size()) <= limits.nameBytes;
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
    const PlainXmlLimits& limits;
    int elements = 0;
    int attributes = 0;
    std::unordered_set<std::string_view> names;
    juce::int64 copiedBytes = 0;
};
} // namespace

bool isPlainXml(const juce::String& text, const PlainXmlLimits& limits)
{
    return PlainXmlReader(text.toRawUTF8(), limits).readDocument();
}
