#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>
#include <vector>

// The parts of a restored state that this version does not know (a later version's
// features), kept as they came so that saving the project again writes them back, until
// a preset load or another restore replaces the whole state. The host may save on one
// thread while a restore or a preset load runs on another.
class UnknownStateParts
{
public:
    void keep(const std::vector<const juce::XmlElement*>& parts);
    void forget();

    // Copies of the kept parts, in their order.
    std::vector<std::unique_ptr<juce::XmlElement>> copies() const;

private:
    mutable std::mutex guard;
    std::vector<std::unique_ptr<juce::XmlElement>> kept;
};
