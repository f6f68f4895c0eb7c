#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// A feature's own part of the saved state: an optional child of the state's root after
// the parameters, written only while the feature is in use, so that a state without it
// stays exactly as before. The processor saves and restores its parts; each part's
// unit owns its format.
class StatePart
{
public:
    virtual ~StatePart() = default;

    // The tag of the part's element.
    virtual juce::Identifier getStateTag() const = 0;

    // The element to save, or null while the feature is not in use.
    virtual std::unique_ptr<juce::XmlElement> createStateXml() const = 0;

    // Restores from the saved element, or from null when the state has none; an
    // element the part can't use counts as none.
    virtual void restoreStateXml(const juce::XmlElement* element) = 0;
};
