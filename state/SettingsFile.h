#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// Nubo's own settings, one file per user shared by every instance: the favourite sounds
// and whether MIDI Program Change selects sounds. Every read goes to the file, and every
// change reads it again, edits it and writes it whole to a temporary file that is then
// renamed into place, so two instances changing different settings keep both and a
// reader never sees half a file. A missing, unreadable or broken file reads as no
// favourites and the switch off; the next change replaces it.
class SettingsFile
{
public:
    // $XDG_CONFIG_HOME/Nubo/settings.xml, or ~/.config/Nubo/settings.xml when that is
    // unset or not an absolute path.
    static juce::File defaultFile();

    explicit SettingsFile(juce::File location = defaultFile());

    // A settings file is a few lines; a larger one is not ours and reads as a broken one.
    static constexpr juce::int64 maxFileBytes = 1 << 20;

    juce::File getFile() const { return file; }

    // The favourites, by sound name, in the order they were starred.
    juce::StringArray getFavourites() const;
    // Stars or unstars a sound. Returns whether the file now says so.
    bool setFavourite(const juce::String& soundName, bool favourite) const;

    bool programChangeSelectsSounds() const;
    bool setProgramChangeSelectsSounds(bool selects) const;

private:
    std::unique_ptr<juce::XmlElement> read() const;
    bool change(const std::function<void(juce::XmlElement&)>& edit) const;

    juce::File file;
};
