#include "presets/DocumentFiles.h"

juce::File xdgBaseFolder(const char* variable, const juce::String& homeFallback)
{
    const auto path = juce::SystemStats::getEnvironmentVariable(variable, {});
    return juce::File::isAbsolutePath(path)
               ? juce::File(path)
               : juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(homeFallback);
}

// The temporary file's name ends in ".tmp", so that no listing of the target's kind of
// file (such as "*.preset") ever shows it.
bool writeDocumentWhole(const juce::XmlElement& document, const juce::File& target)
{
    if (target.getParentDirectory().createDirectory().failed())
        return false;
    juce::TemporaryFile temporary(target,
                                  target.getSiblingFile("." + target.getFileName() + ".tmp").getNonexistentSibling());
    {
        juce::FileOutputStream out(temporary.getFile());
        if (!out.openedOk())
            return false;
        document.writeTo(out);
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
