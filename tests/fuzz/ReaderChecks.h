#pragma once

#include "parameters/NumberText.h"
#include "parameters/ParameterTable.h"
#include "presets/PresetDocument.h"
#include "presets/PresetProperties.h"
#include "presets/StateBlock.h"
#include "state/StatePart.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

// The properties every saved state block and every preset file must keep, asked of the
// readers themselves, without a processor (FuzzChecks asks them of a processor): either
// nothing is taken, or a whole, in-range parameter tree and parts that write and read back
// to themselves. Each check returns what went wrong, or an empty string.
namespace ReaderChecks
{
inline const juce::Identifier treeType{ "Parameters" };

// An entry holds a number, or text only in the two-decimal form a factory load writes.
inline bool keepsRawText(const juce::var& value)
{
    if (!value.isString())
        return false;
    const auto number = parseNumber(value.toString());
    return !number || PresetDocument::factoryValueText(static_cast<float>(*number)) != value.toString();
}

inline double numberOf(const juce::var& value)
{
    return value.isString() ? parseNumber(value.toString()).value_or(0.0) : static_cast<double>(value);
}

inline int parameterIndexOf(const juce::ValueTree& entry)
{
    return Param::indexOf(entry[PresetEntry::id].toString().toRawUTF8());
}

inline juce::String problemOfTree(const juce::ValueTree& tree)
{
    if (tree.getType() != treeType)
        return "the tree's type is " + tree.getType().toString();
    std::array<bool, Param::count> present{};
    for (const auto& entry : tree)
    {
        const int index = parameterIndexOf(entry);
        if (index < 0 || std::exchange(present[static_cast<size_t>(index)], true))
            continue;
        const auto& spec = Param::table[static_cast<size_t>(index)];
        const auto& value = entry[PresetEntry::value];
        if (keepsRawText(value))
            return juce::String(spec.id) + " keeps the text " + value.toString();
        const double number = numberOf(value);
        if (!std::isfinite(number) || number < spec.start || number > spec.end)
            return juce::String(spec.id) + " is " + juce::String(number);
    }
    for (size_t i = 0; i < present.size(); ++i)
        if (!present[i])
            return juce::String("no entry for ") + Param::table[i].id;
    return {};
}

// Whether two trees are the same, each entry's value compared as the number its parameter
// takes: the framework writes a number with 15 significant digits, so a value read from
// a document with more comes back as a neighbouring double.
inline bool sameTree(const juce::ValueTree& a, const juce::ValueTree& b)
{
    if (a.getType() != b.getType() || a.getNumProperties() != b.getNumProperties() ||
        a.getNumChildren() != b.getNumChildren())
        return false;
    const bool isParameter = parameterIndexOf(a) >= 0;
    for (int i = 0; i < a.getNumProperties(); ++i)
    {
        const auto name = a.getPropertyName(i);
        if (!b.hasProperty(name))
            return false;
        const bool same = isParameter && name == PresetEntry::value
                              ? static_cast<float>(numberOf(a[name])) == static_cast<float>(numberOf(b[name]))
                              : a[name] == b[name];
        if (!same)
            return false;
    }
    for (int i = 0; i < a.getNumChildren(); ++i)
        if (!sameTree(a.getChild(i), b.getChild(i)))
            return false;
    return true;
}

inline bool sameElement(const juce::XmlElement* a, const juce::XmlElement* b)
{
    return a == nullptr ? b == nullptr : b != nullptr && a->isEquivalentTo(b, false);
}

// A part restored from an element saves an element that restores to the same part.
inline juce::String problemOfPart(StatePart& part, const juce::XmlElement* element,
                                  std::unique_ptr<juce::XmlElement>& saved)
{
    part.restoreStateXml(element);
    saved = part.createStateXml();
    part.restoreStateXml(saved.get());
    const auto savedAgain = part.createStateXml();
    if (!sameElement(saved.get(), savedAgain.get()))
        return "the part " + part.getStateTag().toString() + " does not save as it restored";
    return {};
}

inline std::vector<std::unique_ptr<juce::XmlElement>> copiesOf(const std::vector<const juce::XmlElement*>& parts)
{
    std::vector<std::unique_ptr<juce::XmlElement>> copies;
    for (const auto* part : parts)
        copies.push_back(std::make_unique<juce::XmlElement>(*part));
    return copies;
}

inline juce::String checkStateBlock(const std::vector<StatePart*>& parts, const void* data, size_t size)
{
    const auto contents = StateBlock::read(data, size, treeType);
    if (!contents)
        return {};
    if (const auto problem = problemOfTree(contents->parameters); problem.isNotEmpty())
        return problem;

    std::vector<juce::Identifier> knownTags;
    std::vector<std::unique_ptr<juce::XmlElement>> saved;
    for (auto* part : parts)
    {
        knownTags.push_back(part->getStateTag());
        std::unique_ptr<juce::XmlElement> element;
        if (const auto problem = problemOfPart(*part, contents->findPart(part->getStateTag()), element);
            problem.isNotEmpty())
            return problem;
        if (element != nullptr)
            saved.push_back(std::move(element));
    }
    const auto unknown = contents->partsOtherThan(knownTags);
    std::vector<const juce::XmlElement*> toWrite;
    for (const auto& element : saved)
        toWrite.push_back(element.get());
    toWrite.insert(toWrite.end(), unknown.begin(), unknown.end());
    auto written = copiesOf(toWrite);

    juce::MemoryBlock block;
    StateBlock::write(contents->parameters, std::move(written), block);
    const auto again = StateBlock::read(block.getData(), block.getSize(), treeType);
    if (!again)
        return "a state written from a usable one can't be read";
    if (!sameTree(again->parameters, contents->parameters))
        return "the parameter tree does not read back to itself";
    for (const auto& element : saved)
        if (!sameElement(element.get(), again->findPart(element->getTagName())))
            return "the part " + element->getTagName() + " does not read back to itself";
    const auto unknownAgain = again->partsOtherThan(knownTags);
    if (unknownAgain.size() != unknown.size())
        return "the unknown parts do not read back";
    for (size_t i = 0; i < unknown.size(); ++i)
        if (!sameElement(unknown[i], unknownAgain[i]))
            return "the unknown part " + unknown[i]->getTagName() + " does not read back to itself";
    return {};
}

// A preset file's tree, saved as the preset manager writes files, reads back to itself.
inline juce::String checkPresetFile(const void* data, size_t size)
{
    const auto tree = PresetDocument::readPresetFile(data, size, treeType);
    if (!tree.isValid())
        return {};
    if (const auto problem = problemOfTree(tree); problem.isNotEmpty())
        return problem;
    const auto text = tree.createXml()->toString();
    const auto again = PresetDocument::readPresetFile(text.toRawUTF8(), text.getNumBytesAsUTF8(), treeType);
    if (!sameTree(again, tree))
        return "the preset does not read back to itself";
    return {};
}
} // namespace ReaderChecks
