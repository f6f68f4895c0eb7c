/*
 * Builds host preset files from saved plug-in state: a binary .vstpreset with one component chunk,
 * and LV2 Turtle text for presets.ttl and the manifest. Preset IRIs always come from lv2PresetUri,
 * so the subject written in presets.ttl matches the manifest entry that points at it. The state
 * block goes in base 64 under the wrapper's state key.
 */
#include "tools/host-presets/HostPresetFiles.h"

#include "tools/host-presets/TurtleText.h"

namespace
{
constexpr const char* lv2PresetsFile = "presets.ttl";

// The framework's LV2 wrapper stores and restores the state block, in base 64, under
// this key of the plug-in's state.
juce::String lv2StateKey(const juce::String& pluginUri)
{
    return pluginUri + ":StateString";
}

juce::String presetSubject(const juce::String& pluginUri, const HostPreset& preset)
{
    // Shared by presets.ttl and the manifest, it leaves the statement open (ending in " ;") so
    // that each caller adds its own properties and the closing " .".
    return "<" + lv2PresetUri(pluginUri, preset.name) + ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" + pluginUri + "> ;\n";
}

void writeChunkListEntry(juce::MemoryOutputStream& out, const char* id, juce::int64 offset, juce::int64 size)
{
    // Each chunk list entry is the four-character chunk ID followed by the chunk's 64-bit offset
    // and size within the file.
    out.write(id, 4);
    out.writeInt64(offset);
    out.writeInt64(size);
}
} // namespace

juce::MemoryBlock vst3PresetFile(const juce::String& classId, const juce::MemoryBlock& componentState)
{
    jassert(classId.length() == 32);
    // The header is 4 bytes "VST3", 4 of version, 32 of class ID and 8 of list offset, so the
    // state starts at byte 48 and the chunk list at 48 + state size.
    constexpr juce::int64 headerSize = 4 + 4 + 32 + 8;
    const auto stateSize = static_cast<juce::int64>(componentState.getSize());

    juce::MemoryOutputStream out;
    out.write("VST3", 4);
    out.writeInt(1);
    out.write(classId.toRawUTF8(), 32);
    out.writeInt64(headerSize + stateSize);
    out << componentState;
    out.write("List", 4);
    out.writeInt(1);
    writeChunkListEntry(out, "Comp", headerSize, stateSize);
    return out.getMemoryBlock();
}

juce::String lv2PresetUri(const juce::String& pluginUri, const juce::String& presetName)
{
    juce::String slug;
    // A lowercase letter or digit below 128 is kept and anything else, including spaces,
    // punctuation and non-ASCII, becomes a dash; for example "Bass - Deep Sub" becomes
    // bass---deep-sub, which the loop collapses and trims to bass-deep-sub.
    for (const auto character : presetName.toLowerCase())
        slug << (juce::CharacterFunctions::isLetterOrDigit(character) && character < 128
                     ? juce::String::charToString(character)
                     : juce::String("-"));
    while (slug.contains("--"))
        slug = slug.replace("--", "-");
    return pluginUri + "#preset-" + slug.trimCharactersAtStart("-").trimCharactersAtEnd("-");
}

juce::String lv2PresetsTurtle(const juce::String& pluginUri, const std::vector<HostPreset>& presets)
{
    juce::String turtle = "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                          "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                          "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                          "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n";
    for (const auto& preset : presets)
        turtle << "\n"
               << presetSubject(pluginUri, preset) << "\trdfs:label " << turtleString(preset.name) << " ;\n"
               << "\tstate:state [\n\t\t<" << lv2StateKey(pluginUri) << "> "
               << turtleString(preset.state.toBase64Encoding()) << "\n\t] .\n";
    return turtle;
}

juce::String manifestWithPresets(const juce::String& manifest, const juce::String& pluginUri,
                                 const std::vector<HostPreset>& presets)
{
    // The framework writes one statement per paragraph; a preset's says "a pset:Preset".
    juce::String kept;
    // Each kept paragraph gets a blank line after it, so the manifest keeps the framework's layout
    // without its preset statements.
    for (const auto& paragraph : turtleParagraphs(manifest))
        if (!paragraph.contains("a pset:Preset"))
            kept << paragraph << "\n";

    for (const auto& preset : presets)
        kept << presetSubject(pluginUri, preset) << "\trdfs:seeAlso <" << lv2PresetsFile << "> .\n\n";
    return kept;
}
