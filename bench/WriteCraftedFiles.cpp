// Writes the crafted worst cases of bench/CraftedDocuments.h as files, for loading from
// outside: FOLDER/state/NAME.state (the plug-in's state block, as nubo-render --save-state
// writes it), FOLDER/preset/NAME.preset (a user preset file) and FOLDER/settings/NAME.xml
// (a settings file), NAME after the case ("attribute-names-within", ...).
#include "bench/CraftedDocuments.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
juce::String fileNameOf(const juce::String& caseName)
{
    return caseName.toLowerCase().replaceCharacters(" /", "--");
}

bool writeCases(const juce::File& folder, const Document& document, const juce::String& extension, bool asStateBlock)
{
    if (!folder.createDirectory())
        return false;
    for (const auto& crafted : craftedDocuments(document))
    {
        const auto file = folder.getChildFile(fileNameOf(crafted.name) + extension);
        const auto bytes = asStateBlock ? stateBlockOf(crafted.text)
                                        : juce::MemoryBlock(crafted.text.toRawUTF8(), crafted.text.getNumBytesAsUTF8());
        if (!file.replaceWithData(bytes.getData(), bytes.getSize()))
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: nubo_crafted_files FOLDER\n";
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    const RealDocuments real;
    if (!writeCases(folder.getChildFile("state"), real.state, ".state", true) ||
        !writeCases(folder.getChildFile("preset"), real.preset, ".preset", false) ||
        !writeCases(folder.getChildFile("settings"), real.settings, ".xml", false))
    {
        std::cerr << "nubo_crafted_files: cannot write into " << folder.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
