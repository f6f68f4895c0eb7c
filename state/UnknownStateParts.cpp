/*
 * Stores deep copies of XML parts behind a mutex: keep replaces the whole list, forget empties it,
 * and copies returns fresh copies, so callers never hold the stored elements.
 */
#include "state/UnknownStateParts.h"

namespace
{
std::vector<std::unique_ptr<juce::XmlElement>> copiesOf(const std::vector<const juce::XmlElement*>& parts)
{
    std::vector<std::unique_ptr<juce::XmlElement>> result;
    for (const auto* part : parts)
        result.push_back(std::make_unique<juce::XmlElement>(*part));
    return result;
}
} // namespace

void UnknownStateParts::keep(const std::vector<const juce::XmlElement*>& parts)
{
    // The copies are made before the lock is taken, so a concurrent copies call waits only for the
    // swap; the old parts leave with newParts after the lock is released.
    auto newParts = copiesOf(parts);
    const std::lock_guard<std::mutex> lock(guard);
    kept.swap(newParts);
}

void UnknownStateParts::forget()
{
    keep({});
}

std::vector<std::unique_ptr<juce::XmlElement>> UnknownStateParts::copies() const
{
    const std::lock_guard<std::mutex> lock(guard);
    std::vector<const juce::XmlElement*> parts;
    for (const auto& part : kept)
        parts.push_back(part.get());
    return copiesOf(parts);
}
