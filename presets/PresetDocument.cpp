#include "presets/PresetDocument.h"

#include "parameters/NumberText.h"
#include "presets/PlainXml.h"
#include "presets/PresetProperties.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>

namespace
{
// Surrogate code points are not characters. The framework's check lets them through, and
// a UTF-16 file can hold one unpaired; saved again, it would become a reference that no
// reader takes, so a document holding one is refused.
bool containsSurrogate(const juce::String& text)
{
    for (auto character = text.getCharPointer(); !character.isEmpty();)
        if (const auto c = character.getAndAdvance(); c >= 0xd800 && c <= 0xdfff)
            return true;
    return false;
}

bool isValidUtf8(const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    const auto size = std::strlen(bytes);
    return size <= static_cast<size_t>(std::numeric_limits<int>::max()) &&
           juce::CharPointer_UTF8::isValidString(bytes, static_cast<int>(size)) && !containsSurrogate(text);
}

bool repeatsAProperty(const juce::ValueTree& tree)
{
    std::set<juce::Identifier> names;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        if (!names.insert(tree.getPropertyName(i)).second)
            return true;

    for (const auto& child : tree)
        if (repeatsAProperty(child))
            return true;
    return false;
}

// The number a parameter takes from an entry's value: what the strict reader reads,
// clamped to the range (a magnitude beyond a double reads as infinite and takes the
// nearest end); a value that is missing, binary or not a number takes the default.
double usableValue(const juce::var& value, const Param::Spec& spec)
{
    const auto number = value.isString() ? parseNumber(value.toString()) : std::nullopt;
    if (!number)
        return spec.defaultValue;
    return juce::jlimit(static_cast<double>(spec.start), static_cast<double>(spec.end), *number);
}

// Every value becomes the number the parameter takes, which saving writes in the tree's
// own form (a state the plug-in saved reads back to the same text), so the framework never
// reads a number from the document's text. The one exception is a value in the two-decimal
// form of a factory load, a short text the framework reads exactly as parseNumber does: it
// stays, so a state saved after a factory load saves again byte for byte.
void repairValue(juce::ValueTree& entry, const Param::Spec& spec)
{
    const auto& value = entry[PresetEntry::value];
    const double usable = usableValue(value, spec);
    if (!value.isString() || value.toString() != PresetDocument::factoryValueText(static_cast<float>(usable)))
        entry.setProperty(PresetEntry::value, usable, nullptr);
}

// An entry of a repaired tree holds a number, or the two-decimal text of a factory load.
double numberOf(const juce::var& value)
{
    return value.isString() ? parseNumber(value.toString()).value_or(0.0) : static_cast<double>(value);
}

void appendEntry(juce::ValueTree& tree, const Param::Spec& spec)
{
    juce::ValueTree entry(PresetEntry::tag);
    entry.setProperty(PresetEntry::id, juce::String(spec.id), nullptr);
    entry.setProperty(PresetEntry::value, spec.defaultValue, nullptr);
    tree.appendChild(entry, nullptr);
}
} // namespace

namespace PresetDocument
{
std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    if (!isValidUtf8(text) || !isPlainXml(text))
        return {};
    return juce::parseXML(text);
}

bool loadFile(const juce::File& file, juce::MemoryBlock& bytes)
{
    return file.existsAsFile() && file.getSize() <= maxFileBytes && file.loadFileAsData(bytes);
}

juce::String decode(const void* data, size_t size)
{
    juce::MemoryInputStream stream(data, size, false);
    return stream.readEntireStreamAsString();
}

juce::ValueTree readPresetFile(const void* data, size_t size, const juce::Identifier& treeType)
{
    const auto document = parse(decode(data, size));
    return document != nullptr ? toParameterTree(*document, treeType) : juce::ValueTree();
}

bool hasTag(const juce::XmlElement& element, const juce::String& tag)
{
    return element.getTagName().equalsIgnoreCase(tag);
}

juce::String factoryValueText(float value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f", std::abs(value) < 1.0e-6f ? 0.0 : static_cast<double>(value));
    return text;
}

juce::ValueTree toParameterTree(const juce::XmlElement& element, const juce::Identifier& treeType)
{
    if (!hasTag(element, treeType.toString()))
        return {};

    auto tree = juce::ValueTree::fromXml(element);
    if (repeatsAProperty(tree))
        return {};
    if (!tree.hasType(treeType))
    {
        juce::ValueTree renamed(treeType);
        renamed.copyPropertiesAndChildrenFrom(tree, nullptr);
        tree = renamed;
    }

    std::array<bool, Param::count> present{};
    for (auto entry : tree)
    {
        const int index = Param::indexOf(entry[PresetEntry::id].toString().toRawUTF8());
        if (index < 0)
            continue;
        present[static_cast<size_t>(index)] = true;
        repairValue(entry, Param::table[static_cast<size_t>(index)]);
    }

    for (size_t i = 0; i < present.size(); ++i)
        if (!present[i])
            appendEntry(tree, Param::table[i]);
    return tree;
}

Param::Values valuesOf(const juce::ValueTree& tree)
{
    Param::Values values{};
    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto entry = tree.getChildWithProperty(PresetEntry::id, juce::String(Param::table[i].id));
        values[i] = static_cast<float>(numberOf(entry[PresetEntry::value]));
    }
    return values;
}
} // namespace PresetDocument
