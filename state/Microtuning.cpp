/*
 * Holds an instance's Scala scale and keyboard map as their file name and text, and builds the
 * KeyboardTuning the audio thread plays from them. Every load, whether from a file, text or a
 * saved state, goes through read, which decodes and parses the text. It then goes through play,
 * which builds the table from the new part together with the other part held now. play publishes
 * the table and only then stores the parts, so a failed build changes nothing. The mutex loaded
 * guards scale and map, and play expects it held. The audio thread only takes tables from the
 * exchange, without the lock.
 */
#include "state/Microtuning.h"

namespace
{
// restoreStateXml matches children by these names, so saved states depend on them staying the
// same.
const juce::Identifier tuningTag{ "TUNING" };
const juce::Identifier scaleTag{ "SCALE" };
const juce::Identifier mapTag{ "KEYBOARDMAP" };
const juce::Identifier fileNameAttribute{ "fileName" };
const juce::Identifier textAttribute{ "text" };

// Stores a part's whole text, not its parsed values, so a restore parses it again through the same
// checks.
std::unique_ptr<juce::XmlElement> sourceXml(const juce::Identifier& tag, const juce::String& fileName,
                                            const juce::String& text)
{
    auto element = std::make_unique<juce::XmlElement>(tag);
    element->setAttribute(fileNameAttribute, fileName);
    element->setAttribute(textAttribute, text);
    return element;
}
} // namespace

// Text from a file or a saved state passes the same checks as a file's bytes.
template <typename Value>
ScalaResult<Microtuning::Loaded<Value>> Microtuning::read(const juce::String& fileName, const juce::String& text,
                                                          ScalaResult<Value> (*parse)(const juce::String&))
{
    // What Loaded keeps and what is parsed is the decoded text, not the text passed in.
    const auto checked = ScalaFile::decode(text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (!checked.value)
        return ScalaResult<Loaded<Value>>::refused(checked.problem);
    auto parsed = parse(*checked.value);
    if (!parsed.value)
        return ScalaResult<Loaded<Value>>::refused(parsed.problem);
    return { Loaded<Value>{ fileName, *checked.value, std::move(*parsed.value) }, {} };
}

juce::Result Microtuning::loadScale(const juce::File& file)
{
    const auto text = ScalaFile::read(file);
    // A file that can't be read returns its problem without touching the loaded parts.
    return text.value ? loadScaleText(file.getFileName(), *text.value) : juce::Result::fail(text.problem);
}

juce::Result Microtuning::loadKeyboardMap(const juce::File& file)
{
    const auto text = ScalaFile::read(file);
    return text.value ? loadKeyboardMapText(file.getFileName(), *text.value) : juce::Result::fail(text.problem);
}

juce::Result Microtuning::loadScaleText(const juce::String& fileName, const juce::String& text)
{
    // Decoding and parsing run before the lock is taken; the lock covers only play, which pairs
    // the new scale with whatever map is held at that moment.
    const auto newScale = read(fileName, text, ScalaFile::parseScale);
    if (!newScale.value)
        return juce::Result::fail(newScale.problem);
    const std::lock_guard<std::mutex> lock(loaded);
    return play(newScale.value, map);
}

juce::Result Microtuning::loadKeyboardMapText(const juce::String& fileName, const juce::String& text)
{
    const auto newMap = read(fileName, text, ScalaFile::parseKeyboardMap);
    if (!newMap.value)
        return juce::Result::fail(newMap.problem);
    const std::lock_guard<std::mutex> lock(loaded);
    return play(scale, newMap.value);
}

void Microtuning::useStandardTuning()
{
    const std::lock_guard<std::mutex> lock(loaded);
    // With both parts empty, play skips fromScala and always succeeds, so its result is ignored
    // here.
    play(std::nullopt, std::nullopt);
}

// Called with `loaded` held: builds the table of the two parts, hands it to the audio
// thread and keeps the parts, or changes nothing when they can't be played together.
juce::Result Microtuning::play(const std::optional<LoadedScale>& newScale, const std::optional<LoadedMap>& newMap)
{
    // With one part loaded, the missing one defaults to equal temperament or the standard keyboard
    // map.
    auto tuning = KeyboardTuning::standard();
    if (newScale || newMap)
    {
        const auto built = KeyboardTuning::fromScala(newScale ? newScale->value : Scale::equalTemperament(),
                                                     newMap ? newMap->value : KeyboardMap::standard());
        // The return comes before publish and before the parts are stored, so the previous tuning
        // keeps playing.
        if (!built.value)
            return juce::Result::fail(built.problem);
        tuning = *built.value;
    }

    // The table is published first, and listeners are told last, once scale and map are up to
    // date.
    exchange.publish(tuning);
    scale = newScale;
    map = newMap;
    sendChangeMessage();
    return juce::Result::ok();
}

bool Microtuning::isStandard() const
{
    const std::lock_guard<std::mutex> lock(loaded);
    return !scale && !map;
}

juce::String Microtuning::getScaleFileName() const
{
    const std::lock_guard<std::mutex> lock(loaded);
    return scale ? scale->fileName : juce::String();
}

juce::String Microtuning::getScaleDescription() const
{
    const std::lock_guard<std::mutex> lock(loaded);
    return scale ? scale->value.description : juce::String();
}

juce::String Microtuning::getKeyboardMapFileName() const
{
    const std::lock_guard<std::mutex> lock(loaded);
    return map ? map->fileName : juce::String();
}

const KeyboardTuning* Microtuning::takeChangedTuning() noexcept
{
    // Lock-free and for the audio thread; it returns whatever the exchange gives, and takes no
    // lock on loaded.
    return exchange.takeNewest();
}

juce::Identifier Microtuning::getStateTag() const
{
    return tuningTag;
}

// <TUNING><SCALE fileName="..." text="..."/><KEYBOARDMAP fileName="..." text="..."/></TUNING>,
// each part present only while loaded.
std::unique_ptr<juce::XmlElement> Microtuning::createStateXml() const
{
    const std::lock_guard<std::mutex> lock(loaded);
    // Standard tuning saves nothing, and restoring a null element gives standard tuning again.
    if (!scale && !map)
        return nullptr;

    auto element = std::make_unique<juce::XmlElement>(tuningTag);
    if (scale)
        element->addChildElement(sourceXml(scaleTag, scale->fileName, scale->text).release());
    if (map)
        element->addChildElement(sourceXml(mapTag, map->fileName, map->text).release());
    return element;
}

// A part that can't be read, a part given twice or a pair that can't be played together
// restores standard tuning.
void Microtuning::restoreStateXml(const juce::XmlElement* element)
{
    // Children are read before the lock is taken; the parts go to play only after every child is
    // checked.
    std::optional<LoadedScale> newScale;
    std::optional<LoadedMap> newMap;
    bool usable = true;
    if (element != nullptr)
    {
        for (const auto* child : element->getChildIterator())
        {
            const auto fileName = child->getStringAttribute(fileNameAttribute);
            const auto text = child->getStringAttribute(textAttribute);
            // Children with other tags are skipped.
            if (child->hasTagName(scaleTag.toString()))
            {
                // A second SCALE makes the state unusable even if it parses, so two scales restore
                // standard tuning rather than the last one.
                usable = usable && !newScale;
                newScale = read(fileName, text, ScalaFile::parseScale).value;
                usable = usable && newScale;
            }
            else if (child->hasTagName(mapTag.toString()))
            {
                usable = usable && !newMap;
                newMap = read(fileName, text, ScalaFile::parseKeyboardMap).value;
                usable = usable && newMap;
            }
        }
    }

    const std::lock_guard<std::mutex> lock(loaded);
    // play leaves the old parts in place when it fails, so without this fallback a bad state would
    // keep the previous tuning.
    if (!usable || play(newScale, newMap).failed())
        play(std::nullopt, std::nullopt);
}
