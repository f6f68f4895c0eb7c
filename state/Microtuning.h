#pragma once

#include "engine/TuningExchange.h"
#include "state/StatePart.h"

#include <juce_events/juce_events.h>

#include <mutex>
#include <optional>

// The tuning of one plug-in instance: the Scala scale and keyboard map it plays, kept
// by their text and file name, saved with the state and handed to the audio thread.
// With neither the instance plays in standard tuning. Presets leave it alone: like a
// project setting it belongs to the instance. Listeners hear of every change on the
// message thread.
class Microtuning : public StatePart, public juce::ChangeBroadcaster
{
public:
    // Loads a file and plays it with the other part already loaded. A refused file
    // changes nothing; the result then says why in one line, without the file's name.
    juce::Result loadScale(const juce::File& file);
    juce::Result loadKeyboardMap(const juce::File& file);
    juce::Result loadScaleText(const juce::String& fileName, const juce::String& text);
    juce::Result loadKeyboardMapText(const juce::String& fileName, const juce::String& text);
    void useStandardTuning();

    bool isStandard() const;
    // Empty while the part is not loaded.
    juce::String getScaleFileName() const;
    juce::String getScaleDescription() const;
    juce::String getKeyboardMapFileName() const;

    // Audio thread: the tuning to play from now on, when it changed since the last call.
    const KeyboardTuning* takeChangedTuning() noexcept;

    juce::Identifier getStateTag() const override;
    std::unique_ptr<juce::XmlElement> createStateXml() const override;
    void restoreStateXml(const juce::XmlElement* element) override;

private:
    // A part as loaded: the file's name and text, and what the text says.
    template <typename Value> struct Loaded
    {
        juce::String fileName, text;
        Value value;
    };
    using LoadedScale = Loaded<Scale>;
    using LoadedMap = Loaded<KeyboardMap>;

    template <typename Value>
    static ScalaResult<Loaded<Value>> read(const juce::String& fileName, const juce::String& text,
                                           ScalaResult<Value> (*parse)(const juce::String&));
    juce::Result play(const std::optional<LoadedScale>& newScale, const std::optional<LoadedMap>& newMap);

    mutable std::mutex loaded; // guards scale and map
    std::optional<LoadedScale> scale;
    std::optional<LoadedMap> map;
    TuningExchange exchange;
};
