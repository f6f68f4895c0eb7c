/*
 * Rewrites the framework's dsp.ttl parameter statements. Each processor parameter becomes an
 * Lv2Parameter taken from its range, and every paragraph whose subject names one of them is
 * replaced by a freshly written statement. Other paragraphs pass through unchanged.
 */
#include "tools/host-presets/Lv2ParameterDescriptions.h"

#include "parameters/NumberText.h"
#include "tools/host-presets/TurtleText.h"

#include <cmath>

namespace
{
juce::String scalePoints(const juce::StringArray& choices)
{
    juce::StringArray points;
    // Each point's rdf:value is the choice's index; the points are joined with " , " into one
    // object list for lv2:scalePoint.
    for (int value = 0; value < choices.size(); ++value)
        points.add("[\n\t\trdfs:label " + turtleString(choices[value]) + " ;\n\t\trdf:value " + juce::String(value) +
                   "\n\t]");
    return points.joinIntoString(" , ");
}

// The statement the framework writes for a parameter, with our range type, numbers and
// scale points. (LV2's way to say a parameter takes whole numbers is its range type.)
juce::String describe(const Lv2Parameter& parameter)
{
    juce::String text;
    text << "plug:" << parameter.id << "\n\ta lv2:Parameter ;\n"
         << "\trdfs:label " << turtleString(parameter.name) << " ;\n"
         << "\trdfs:range " << (parameter.integer ? "atom:Int" : "atom:Float") << " ;\n"
         << "\tlv2:default " << formatNumber(parameter.defaultValue) << " ;\n"
         << "\tlv2:minimum " << formatNumber(parameter.minimum) << " ;\n"
         << "\tlv2:maximum " << formatNumber(parameter.maximum);
    if (!parameter.choices.isEmpty())
        text << " ;\n\tlv2:portProperty lv2:enumeration ;\n\tlv2:scalePoint " << scalePoints(parameter.choices);
    return text << " .\n";
}

// The identifier of the parameter a paragraph of dsp.ttl describes, or nothing.
juce::String describedParameter(const juce::String& paragraph)
{
    const auto subject = paragraph.upToFirstOccurrenceOf("\n", false, false).trim();
    // The first line of the paragraph is its subject. Only a "plug:" subject that carries "a
    // lv2:Parameter" counts, and describe writes that same shape, so a second run replaces the
    // same paragraphs again.
    if (!subject.startsWith("plug:") || !paragraph.contains("\ta lv2:Parameter ;"))
        return {};
    return subject.fromFirstOccurrenceOf("plug:", false, false);
}
} // namespace

Lv2Parameter lv2ParameterFor(const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    const auto* choice = dynamic_cast<const juce::AudioParameterChoice*>(&parameter);
    // The default is held normalised, so convertFrom0to1 maps it back to range units. Integer
    // holds only for a step of exactly 1 with a whole start, for example 0..16 stepped by 1.
    return { parameter.getParameterID(),
             parameter.getName(1024),
             range.start,
             range.end,
             parameter.convertFrom0to1(parameter.getDefaultValue()),
             range.interval == 1.0f && std::floor(range.start) == range.start,
             choice != nullptr ? choice->choices : juce::StringArray() };
}

std::optional<juce::String> dspWithParameterDescriptions(const juce::String& dsp,
                                                         const std::vector<Lv2Parameter>& parameters)
{
    juce::String result;
    size_t replaced = 0;
    for (const auto& paragraph : turtleParagraphs(dsp))
    {
        const auto id = describedParameter(paragraph);
        const auto parameter = std::find_if(parameters.begin(), parameters.end(), [&](auto& p) { return p.id == id; });
        // The text is returned only when this count equals the number of parameters, that is, when
        // the paragraphs matched every parameter once.
        replaced += parameter != parameters.end() ? 1 : 0;
        // describe ends in " .\n" like a kept paragraph, so the extra newline restores the blank
        // line that turtleParagraphs dropped.
        result << (parameter != parameters.end() ? describe(*parameter) : paragraph) << "\n";
    }
    if (replaced != parameters.size())
        return std::nullopt;
    return result;
}
