/*
 * Lists every parameter in Param::table as a text table. describe makes one row per parameter:
 * identifier, name, range, plain default, and the default as the parameter displays it with its
 * label. formatTable pads each column to its widest cell plus two spaces.
 */
#include "tools/ParameterListing.h"

#include "parameters/NumberText.h"
#include "tools/ParameterOverrides.h"

#include <vector>

namespace
{
using Row = std::vector<juce::String>;

Row describe(const juce::RangedAudioParameter& parameter)
{
    // The default is stored normalised to 0 to 1 and is converted to the parameter's plain value.
    const float defaultValue = parameter.convertFrom0to1(parameter.getDefaultValue());
    auto shown = parameter.getText(parameter.getDefaultValue(), 0).trim();
    if (parameter.getLabel().isNotEmpty())
        shown << " " << parameter.getLabel();
    return { parameter.getParameterID(), parameter.getName(64), describeRange(parameter), formatNumber(defaultValue),
             shown };
}

juce::String formatTable(const std::vector<Row>& rows)
{
    // The column count comes from the first row, which describeParameters always fills with the
    // header.
    std::vector<int> widths(rows.front().size(), 0);
    for (const auto& row : rows)
        for (size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row[column].length());

    juce::String text;
    for (const auto& row : rows)
    {
        juce::String line;
        for (size_t column = 0; column < row.size(); ++column)
            line << row[column].paddedRight(' ', widths[column] + 2);
        // trimEnd drops the padding after the last column.
        text << line.trimEnd() << "\n";
    }
    return text;
}
} // namespace

juce::String describeParameters(NuboAudioProcessor& processor)
{
    std::vector<Row> rows{ { "IDENTIFIER", "NAME", "RANGE", "DEFAULT", "SHOWN AS" } };
    for (const auto& spec : Param::table)
        rows.push_back(describe(*processor.apvts.getParameter(spec.id)));
    return formatTable(rows);
}
