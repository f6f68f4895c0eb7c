/*
 * Reads and writes the per-user settings XML. read loads and checks the file on every call and
 * falls back to an empty root element, and change rereads it, applies an edit and writes it back
 * whole through writeDocumentWhole. Favourites are child elements keyed by a name attribute, and
 * the program-change switch is a 1/0 attribute on the root.
 */
#include "state/SettingsFile.h"

#include "presets/DocumentFiles.h"
#include "presets/PresetDocument.h"

#include <set>

namespace
{
const juce::String rootTag{ "NuboSettings" };
const juce::String favouriteTag{ "Favourite" };
const juce::String nameAttribute{ "name" };
const juce::String programChangeAttribute{ "programChangeSelectsSounds" };

juce::XmlElement* findFavourite(juce::XmlElement& settings, const juce::String& soundName)
{
    for (auto* child : settings.getChildWithTagNameIterator(favouriteTag))
        if (child->getStringAttribute(nameAttribute) == soundName)
            return child;
    return nullptr;
}
} // namespace

juce::File SettingsFile::defaultFile()
{
    return xdgBaseFolder("XDG_CONFIG_HOME", ".config").getChildFile("Nubo").getChildFile("settings.xml");
}

SettingsFile::SettingsFile(juce::File location) : file(std::move(location)) {}

// The file's settings element, or an empty one when the file is missing, too large, not
// plain XML or holds some other document.
std::unique_ptr<juce::XmlElement> SettingsFile::read() const
{
    // The size is checked before loading, so an oversized file is never read into memory.
    if (file.existsAsFile() && file.getSize() <= maxFileBytes)
        if (auto document = PresetDocument::parse(file.loadFileAsString()))
            if (document->hasTagName(rootTag))
                return document;
    return std::make_unique<juce::XmlElement>(rootTag);
}

bool SettingsFile::change(const std::function<void(juce::XmlElement&)>& edit) const
{
    auto settings = read();
    edit(*settings);
    return writeDocumentWhole(*settings, file);
}

juce::StringArray SettingsFile::getFavourites() const
{
    juce::StringArray names;
    std::set<juce::String> seen; // StringArray::addIfNotAlreadyThere would compare each name with all before it
    const auto settings = read();
    for (const auto* child : settings->getChildWithTagNameIterator(favouriteTag))
        if (const auto name = child->getStringAttribute(nameAttribute); name.isNotEmpty() && seen.insert(name).second)
            names.add(name);
    return names;
}

bool SettingsFile::setFavourite(const juce::String& soundName, bool favourite) const
{
    if (soundName.isEmpty())
        return false;
    return change(
        [&](juce::XmlElement& settings)
        {
            // Every copy of the name is removed, so a file with duplicates ends with at most one,
            // and starring appends it at the end.
            while (auto* existing = findFavourite(settings, soundName))
                settings.removeChildElement(existing, true);
            if (favourite)
                settings.createNewChildElement(favouriteTag)->setAttribute(nameAttribute, soundName);
        });
}

bool SettingsFile::programChangeSelectsSounds() const
{
    // A missing attribute reads as off.
    return read()->getBoolAttribute(programChangeAttribute, false);
}

bool SettingsFile::setProgramChangeSelectsSounds(bool selects) const
{
    // The switch is written as 1 or 0, which getBoolAttribute reads back.
    return change([selects](juce::XmlElement& settings)
                  { settings.setAttribute(programChangeAttribute, selects ? 1 : 0); });
}
