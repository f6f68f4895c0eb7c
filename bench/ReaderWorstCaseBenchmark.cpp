// How long the message thread takes over crafted worst cases of the three documents Nubo
// reads: a saved state restored into an instance, a user preset file loaded by the preset
// manager and the settings file's favourites. Each case stands at a bound of the plain-XML
// check (presets/PlainXml.h), just within it (the document is read) and just past it (it is
// refused), beside the largest real state. Each iteration reads as a host's first load
// does: into a new instance, with none of the document's names left in the framework's
// pool of names from an earlier iteration.
#include "plugin/PluginProcessor.h"
#include "presets/PlainXml.h"
#include "presets/PresetDocument.h"
#include "presets/PresetManager.h"
#include "presets/StateBlock.h"
#include "state/SettingsFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <set>

namespace
{
constexpr PlainXmlLimits limits;

// The text a crafted case adds to a real document: attributes of the element that holds
// the document's entries, and elements after its entries.
struct Addition
{
    juce::String attributes, elements;
};

// Where additions go in one kind of document, and what the real document holds already.
struct Document
{
    juce::String text;
    juce::String holderTag; // the element additions go into
    juce::String entryTag;  // the tag of the holder's children
    int holderDepth;
    juce::int64 maxBytes;

    int elements = 0, attributes = 0;
    std::set<juce::String> names;
};

void countContents(const juce::XmlElement& element, Document& document)
{
    ++document.elements;
    document.names.insert(element.getTagName());
    for (int i = 0; i < element.getNumAttributes(); ++i)
        document.names.insert(element.getAttributeName(i));
    document.attributes += element.getNumAttributes();
    for (const auto* child : element.getChildIterator())
        countContents(*child, document);
}

Document describe(juce::String text, juce::String holderTag, juce::String entryTag, int holderDepth,
                  juce::int64 maxBytes)
{
    Document document{ std::move(text), std::move(holderTag), std::move(entryTag), holderDepth, maxBytes, 0, 0, {} };
    countContents(*juce::parseXML(document.text), document);
    return document;
}

juce::String withAddition(const Document& document, const Addition& addition)
{
    const auto closing = "</" + document.holderTag + ">";
    return document.text
        .replaceFirstOccurrenceOf("<" + document.holderTag + " ", "<" + document.holderTag + addition.attributes + " ")
        .replaceSection(document.text.lastIndexOf(closing), 0, addition.elements);
}

// Names that sort downwards, so that each one goes to the front of the sorted pool: the
// pool's worst order. All of them are `bytes` long.
juce::String nameOf(int index, int count, int bytes = 8)
{
    return juce::String::repeatedString("n", bytes - 7) + juce::String(count - index).paddedLeft('0', 7);
}

// `count` attributes named by `name`, at most `perElement` in each entry element.
juce::String entriesWithAttributes(const Document& document, int count, int perElement,
                                   const std::function<juce::String(int)>& name)
{
    juce::MemoryOutputStream elements; // juce::String would copy itself at each append
    for (int i = 0; i < count; i += perElement)
    {
        elements << "<" << document.entryTag;
        for (int j = i; j < std::min(count, i + perElement); ++j)
            elements << " " << name(j) << "=\"\"";
        elements << "/>";
    }
    return elements.toString();
}

juce::String attributes(int count, const std::function<juce::String(int)>& name)
{
    juce::MemoryOutputStream text;
    for (int i = 0; i < count; ++i)
        text << " " << name(i) << "=\"\"";
    return text.toString();
}

// The most references a value of nothing else may hold: the framework copies the value read
// so far for each one, n * (n - 1) / 2 bytes in all.
juce::int64 mostReferencesInAValue()
{
    juce::int64 references = 0;
    while ((references + 1) * references / 2 <= limits.copiedValueBytes)
        ++references;
    return references;
}

juce::String valueWithReferences(juce::int64 text, juce::int64 references)
{
    return " v=\"" + juce::String::repeatedString("x", static_cast<int>(text)) +
           juce::String::repeatedString("&lt;", static_cast<int>(references)) + "\"";
}

// The crafted cases: each makes an addition to a real document that brings it to one
// bound, or one past it.
struct Case
{
    const char* name;
    std::function<Addition(const Document&, int past)> addition;
    bool atABound = true; // else only the addition with past = 0
};

const std::vector<Case> cases{
    { "attribute names",
      [](const Document& d, int past)
      {
          const int count = limits.names - static_cast<int>(d.names.size()) + past;
          return Addition{ {},
                           entriesWithAttributes(d, count, limits.attributesPerElement,
                                                 [count](int i) { return nameOf(i, count); }) };
      } },
    { "element names",
      [](const Document& d, int past)
      {
          const int count = limits.names - static_cast<int>(d.names.size()) + past;
          juce::MemoryOutputStream elements;
          for (int i = 0; i < count; ++i)
              elements << "<" << nameOf(i, count) << "/>";
          return Addition{ {}, elements.toString() };
      } },
    { "longest names",
      [](const Document& d, int past)
      {
          const int count = limits.names - static_cast<int>(d.names.size());
          return Addition{ {},
                           entriesWithAttributes(d, count, limits.attributesPerElement,
                                                 [count, past](int i) {
                                                     return nameOf(i, count, limits.nameBytes + (i == 0 ? past : 0));
                                                 }) };
      } },
    { "attributes in an element",
      [](const Document& d, int past)
      {
          const int count = limits.attributesPerElement + past;
          return Addition{ {}, entriesWithAttributes(d, count, count, [](int i) { return nameOf(i, 1 << 20); }) };
      } },
    { "attributes in all",
      [](const Document& d, int past)
      {
          const int count = limits.attributes - d.attributes + past;
          return Addition{ {},
                           entriesWithAttributes(d, count, limits.attributesPerElement,
                                                 [](int i)
                                                 { return nameOf(i % limits.attributesPerElement, 1 << 20); }) };
      } },
    { "elements",
      [](const Document& d, int past)
      {
          return Addition{ {},
                           juce::String::repeatedString("<" + d.entryTag + "/>", limits.elements - d.elements + past) };
      } },
    { "deepest nesting",
      [](const Document& d, int past)
      {
          const int depth = limits.depth - d.holderDepth;
          const auto chain = juce::String::repeatedString("<" + d.entryTag + ">", depth - 1) + "<" + d.entryTag + "/>" +
                             juce::String::repeatedString("</" + d.entryTag + ">", depth - 1);
          const auto deeper = "<" + d.entryTag + ">" + chain + "</" + d.entryTag + ">";
          const int chains = (limits.elements - d.elements - past * (depth + 1)) / depth;
          return Addition{ {}, juce::String::repeatedString(chain, chains) + (past ? deeper : "") };
      } },
    { "largest size",
      [](const Document& d, int past)
      {
          const auto padding = [](juce::int64 bytes)
          { return " p=\"" + juce::String::repeatedString("x", static_cast<int>(bytes) - 5) + "\""; };
          return Addition{ padding(d.maxBytes - d.text.getNumBytesAsUTF8() + past), {} };
      } },
    // As many elements as may be, each naming a sound as long as the size leaves room for,
    // the names alike but for their ends: the settings file's favourites at their worst.
    { "long values",
      [](const Document& d, int past)
      {
          const int count = limits.elements - d.elements + past;
          const int bytes = static_cast<int>((d.maxBytes - d.text.getNumBytesAsUTF8()) / (count + 1)) - 30;
          juce::MemoryOutputStream elements;
          for (int i = 0; i < count; ++i)
              elements << "<" << d.entryTag << " name=\"" << nameOf(i, count, bytes) << "\"/>";
          return Addition{ {}, elements.toString() };
      } },
    // The tracker's case: 400,000 attribute names in 4.7 MB.
    { "400000 attribute names",
      [](const Document&, int) {
          return Addition{ attributes(400000, [](int i) { return nameOf(i, 400000); }), {} };
      },
      false },
    { "references in a value",
      [](const Document&, int past) {
          return Addition{ valueWithReferences(0, mostReferencesInAValue() + past), {} };
      } },
    { "text then references",
      [](const Document&, int past)
      {
          // Text, then references up to the last place one may stand (or one byte past it).
          const int references = limits.bytesBeforeAReference / 2 + 1;
          return Addition{ valueWithReferences(limits.bytesBeforeAReference / 2 + past, references), {} };
      } },
};

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// Runs `prepare` untimed (after dropping every unused name from the pool), then times `read`.
void timeReads(benchmark::State& state, const std::function<void()>& prepare, const std::function<void()>& read)
{
    for (auto _ : state)
    {
        prepare();
        juce::StringPool::getGlobalPool().garbageCollect();
        const auto start = Clock::now();
        read();
        state.SetIterationTime(seconds(Clock::now() - start));
    }
}

juce::MemoryBlock stateBlockOf(const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt(0x21324356);
    out.writeInt(static_cast<int>(text.getNumBytesAsUTF8()));
    out.write(text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte(0);
    return out.getMemoryBlock();
}

juce::String textOf(const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8(static_cast<const char*>(block.getData()) + 8, static_cast<int>(block.getSize()) - 9);
}

void restoreState(benchmark::State& state, const juce::String& text)
{
    const auto block = stateBlockOf(text);
    std::unique_ptr<NuboAudioProcessor> processor;
    timeReads(
        state,
        [&]
        {
            processor.reset();
            processor = std::make_unique<NuboAudioProcessor>();
        },
        [&] { processor->setStateInformation(block.getData(), static_cast<int>(block.getSize())); });

    // What the host asks for next: the state saved again (the framework's XML writer looks
    // up each attribute among the element's earlier ones).
    juce::MemoryBlock saved;
    const auto start = Clock::now();
    processor->getStateInformation(saved);
    state.counters["save_ms"] = 1000.0 * seconds(Clock::now() - start);
    state.SetLabel(StateBlock::read(block.getData(), block.getSize(), processor->apvts.state.getType()) ? "read"
                                                                                                        : "refused");
}

// A project of `instances` instances whose states each hold as many names as a document may,
// none shared with another state: the pool keeps the names while the instances live, so each
// restore adds its names to a larger pool. Times all the restores.
void restoreProject(benchmark::State& state, const Document& document, int instances)
{
    const int count = limits.names - static_cast<int>(document.names.size());
    std::vector<juce::MemoryBlock> blocks;
    for (int instance = 0; instance < instances; ++instance)
        blocks.push_back(stateBlockOf(withAddition(
            document,
            { {},
              entriesWithAttributes(document, count, limits.attributesPerElement,
                                    [&](int i) { return nameOf(instance * count + i, instances * count); }) })));

    for (auto _ : state)
    {
        juce::StringPool::getGlobalPool().garbageCollect();
        std::vector<std::unique_ptr<NuboAudioProcessor>> project;
        Clock::duration restoring{};
        for (const auto& block : blocks)
        {
            project.push_back(std::make_unique<NuboAudioProcessor>());
            const auto start = Clock::now();
            project.back()->setStateInformation(block.getData(), static_cast<int>(block.getSize()));
            restoring += Clock::now() - start;
        }
        state.SetIterationTime(seconds(restoring));
    }
}

juce::File temporaryFolder()
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("nubo-bench", "", false);
}

void loadPresetFile(benchmark::State& state, const juce::String& text)
{
    const auto folder = temporaryFolder();
    std::unique_ptr<NuboAudioProcessor> processor;
    std::unique_ptr<Service::PresetManager> presets;
    timeReads(
        state,
        [&]
        {
            presets.reset();
            processor.reset();
            processor = std::make_unique<NuboAudioProcessor>();
            presets = std::make_unique<Service::PresetManager>(processor->apvts, processor->factoryPresets, folder);
            presets->getPresetFile("Crafted").replaceWithData(text.toRawUTF8(), text.getNumBytesAsUTF8());
        },
        [&] { presets->loadPreset("Crafted", -1); });
    state.SetLabel(presets->getCurrentPreset() == "Crafted" ? "read" : "refused");
    presets.reset();
    folder.deleteRecursively();
}

void readFavourites(benchmark::State& state, const juce::String& text)
{
    const auto file = temporaryFolder().getChildFile("settings.xml");
    file.getParentDirectory().createDirectory();
    file.replaceWithData(text.toRawUTF8(), text.getNumBytesAsUTF8());
    bool read = false;
    timeReads(
        state, [] {}, [&] { read = !SettingsFile(file).getFavourites().isEmpty(); });
    state.SetLabel(read ? "read" : "refused");
    file.getParentDirectory().deleteRecursively();
}

juce::String savedStateText(NuboAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return textOf(block);
}

// A state with every part in use: each parameter mapped to a controller, both MPE zones,
// and two tuning files of the largest size (64 KiB) whose every byte is written as a
// reference.
juce::String largestRealState()
{
    NuboAudioProcessor processor;
    bool usable = true;
    for (int parameter = 0, controller = 0; parameter < Param::count; ++parameter)
    {
        while (!ControllerMap::isLearnable(++controller))
            ;
        usable = usable && processor.midiLearn.bind(static_cast<Param::Index>(parameter), controller);
    }
    MpeSettings mpe;
    mpe.lowerMembers = 7;
    mpe.upperMembers = 7;
    processor.mpe.setSettings(mpe);

    const auto quotes = juce::String::repeatedString("\"", ScalaFile::maxFileBytes - 32);
    usable = usable && processor.microtuning.loadScaleText("quotes.scl", "quotes\n1\n2/1\n!" + quotes).wasOk() &&
             processor.microtuning.loadKeyboardMapText("quotes.kbm", "0\n0\n127\n60\n69\n440.0\n0\n!" + quotes).wasOk();
    return usable ? savedStateText(processor) : juce::String();
}

// Restores the largest real state and says what it holds.
void restoreLargestRealState(benchmark::State& state, const juce::String& text)
{
    restoreState(state, text);
    const auto document = describe(text, "Parameters", "PARAM", 2, StateBlock::maxBytes - 9);
    state.counters["elements"] = document.elements;
    state.counters["attributes"] = document.attributes;
    state.counters["names"] = static_cast<double>(document.names.size());
    state.counters["longest_name"] =
        static_cast<double>(std::max_element(document.names.begin(), document.names.end(),
                                             [](const auto& a, const auto& b) { return a.length() < b.length(); })
                                ->length());
    state.counters["KiB"] = static_cast<double>(text.getNumBytesAsUTF8()) / 1024.0;
}

void registerCases(const char* kind, const Document& document, void (*reader)(benchmark::State&, const juce::String&))
{
    for (const auto& c : cases)
        for (const int past : { 0, 1 })
        {
            if (past && !c.atABound)
                continue;
            const auto name = juce::String(kind) + "/" + c.name + (c.atABound ? (past ? "/past" : "/within") : "");
            benchmark::RegisterBenchmark(name.toRawUTF8(), reader, withAddition(document, c.addition(document, past)))
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        }
}
} // namespace

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    NuboAudioProcessor processor;
    const auto state = savedStateText(processor);
    const auto preset = processor.apvts.state.createXml()->toString();
    const juce::String settings =
        "<NuboSettings programChangeSelectsSounds=\"1\"><Favourite name=\"Brassy\"/></NuboSettings>";

    benchmark::RegisterBenchmark("state/largest real state", restoreLargestRealState, largestRealState())
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    const auto stateDocument = describe(state, "Parameters", "PARAM", 2, StateBlock::maxBytes - 9);
    registerCases("state", stateDocument, restoreState);
    benchmark::RegisterBenchmark("state/100 instances at the names bound", restoreProject, stateDocument, 100)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    registerCases("preset", describe(preset, "Parameters", "PARAM", 1, PresetDocument::maxFileBytes), loadPresetFile);
    registerCases("settings", describe(settings, "NuboSettings", "Favourite", 1, SettingsFile::maxFileBytes),
                  readFavourites);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
