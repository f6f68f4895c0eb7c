#include "plugin/PluginProcessor.h"

#include "plugin/PluginEditor.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetProperties.h"
#include "presets/StateBlock.h"

namespace
{
constexpr int maxShortMessageBytes = 3;

template <typename Value> std::optional<Value> standardOptional(const juce::Optional<Value>& value) noexcept
{
    return value.hasValue() ? std::optional<Value>(*value) : std::nullopt;
}

// The song position in quarter notes. A host that sends the bar and the beat in the bar
// but not the song's beat (Ardour to an LV2) leaves the framework's wrapper with the sample
// time only: at the reported tempo it gives the position, exact while the tempo has not
// changed since the song's start.
std::optional<double> songPosition(const juce::AudioPlayHead::PositionInfo& position, double sampleRate) noexcept
{
    if (const auto ppq = position.getPpqPosition(); ppq.hasValue())
        return *ppq;
    const auto bpm = position.getBpm();
    const auto samples = position.getTimeInSamples();
    if (!bpm.hasValue() || !samples.hasValue() || !(sampleRate > 0.0))
        return std::nullopt;
    return static_cast<double>(*samples) * (*bpm / (60.0 * sampleRate));
}

// A set flag is cleared and reported; a clear one costs no atomic write.
bool takeFlag(std::atomic<bool>& flag) noexcept
{
    return flag.load(std::memory_order_relaxed) && flag.exchange(false);
}
} // namespace

NuboAudioProcessor::NuboAudioProcessor()
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      apvts(*this, nullptr, juce::Identifier("Parameters"), createParameterLayout())
{
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = apvts.getParameter(allParameterIDs[i].getParamID());
        parameters[i].floatParameter = dynamic_cast<juce::AudioParameterFloat*>(parameter);
        parameters[i].choiceParameter = dynamic_cast<juce::AudioParameterChoice*>(parameter);
        jassert(parameters[i].floatParameter != nullptr || parameters[i].choiceParameter != nullptr);
    }
    outputLevelParam = parameters[Param::outputLevel].floatParameter;

    auto root = apvts.state;
    root.setProperty(PresetProperty::presetName, "Init", nullptr);
    root.setProperty(PresetProperty::presetType, 0, nullptr);
    root.setProperty(PresetProperty::presetIndex, 0, nullptr);
    root.setProperty(PresetProperty::presetParamsDidChange, 0, nullptr);
    root.setProperty(PresetProperty::version, JucePlugin_VersionString, nullptr);

    appendFactoryPresets(factoryPresets);
    presetManager = std::make_unique<Service::PresetManager>(apvts, factoryPresets);
    programChange.followSettings();
    programChange.onSoundLoaded = [this] { editHistory.markReplaced(); };

    apvts.state.addListener(this);
}

NuboAudioProcessor::~NuboAudioProcessor()
{
    apvts.state.removeListener(this);
}

juce::AudioProcessorValueTreeState::ParameterLayout NuboAudioProcessor::createParameterLayout()
{
    return makeParameterLayout();
}

const juce::String NuboAudioProcessor::getName() const
{
    return "Nubo";
}

void NuboAudioProcessor::prepareToPlay(double sampleRate, int)
{
    engine.sampleRate = static_cast<float>(sampleRate);
    engine.setupFilters(false);
    parametersChanged.store(true);
    outputHistory.prepare(getBusCount(false) > 0 ? getChannelCountOfBus(false, 0) : 0, static_cast<int>(sampleRate));
    songPlayback.prepare(sampleRate);
    reset();
}

void NuboAudioProcessor::releaseResources() {}

void NuboAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;

    // The engine assigns every sample of the channels it renders; the others are cleared.
    for (int channel = std::max(getTotalNumInputChannels(), renderedChannels(buffer));
         channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear(channel, 0, buffer.getNumSamples());

    if (takeFlag(resetRequested))
        resetEngine();
    refreshEngineIfNeeded();
    if (const auto* tuning = microtuning.takeChangedTuning())
        engine.keyboardTuning = *tuning;
    if (const auto settings = mpe.takeRequestedSettings())
        engine.setMpeSettings(*settings);
    const auto tempo = tempoSettings.get();
    if (wrapperType == wrapperType_Standalone)
        songPlayback.setOwnTempo(tempo.ownTempo);
    songPlayback.beginBlock(readHostTime(), buffer.getNumSamples(), tempo.arpeggiator, tempo.lfoSync);
    // Without MIDI or a step nothing starts a note or moves a parameter within the block.
    const bool silentAtStart = midi.isEmpty() && engine.rendersSilence();

    const bool stepsPlayed = songPlayback.play(
        midi, [&](int start, int length) { renderStretch(buffer, start, length); },
        [&](const juce::MidiMessageMetadata& event) { handleMidiEvent(event); });

    midi.clear();
    mpe.publish(engine.expression.getSettings());
    outputHistory.write(buffer, silentAtStart && !stepsPlayed);
}

// The play head's report for this block. The Standalone reports no tempo: it counts as
// stopped at its own tempo.
std::optional<HostTime> NuboAudioProcessor::readHostTime() const noexcept
{
    if (wrapperType == wrapperType_Standalone)
        return HostTime{};
    const auto* host = getPlayHead();
    if (host == nullptr)
        return std::nullopt;
    const auto position = host->getPosition();
    if (!position.hasValue())
        return std::nullopt;
    return HostTime{ position->getIsPlaying(), standardOptional(position->getBpm()),
                     songPosition(*position, getSampleRate()) };
}

void NuboAudioProcessor::refreshEngineIfNeeded() noexcept
{
    if (isNonRealtime())
        refreshEngine();
    else if (takeFlag(parametersChanged))
        refreshEngine();
}

void NuboAudioProcessor::refreshEngine() noexcept
{
    Param::Values values{};
    for (size_t i = 0; i < parameters.size(); ++i)
        values[i] = parameters[i].read();
    engine.applyParameters(values, static_cast<float>(getSampleRate()));
}

float NuboAudioProcessor::CachedParameter::read() const noexcept
{
    if (choiceParameter != nullptr)
        return static_cast<float>(choiceParameter->getIndex());
    return floatParameter->get();
}

// Left always, right when the bus and the buffer have it.
int NuboAudioProcessor::renderedChannels(const juce::AudioBuffer<float>& buffer) const noexcept
{
    if (buffer.getNumChannels() == 0)
        return 0;
    return getTotalNumOutputChannels() >= 2 && buffer.getNumChannels() >= 2 ? 2 : 1;
}

void NuboAudioProcessor::renderStretch(juce::AudioBuffer<float>& buffer, int start, int length) noexcept
{
    const int channels = renderedChannels(buffer);
    if (channels == 0)
        return;

    float* left = buffer.getWritePointer(0, start);
    float* right = channels == 2 ? buffer.getWritePointer(1, start) : nullptr;
    engine.render(left, right, length);
}

void NuboAudioProcessor::handleMidiEvent(const juce::MidiMessageMetadata& event) noexcept
{
    if (event.numBytes > maxShortMessageBytes || event.numBytes < 1)
        return;

    const int status = event.data[0];
    const int data1 = event.numBytes > 1 ? event.data[1] : 0;
    const int data2 = event.numBytes > 2 ? event.data[2] : 0;
    const int kind = status >> 4;
    const int channel = status & 0x0F;

    if (kind == 0xB && data1 == 7)
        moveOutputLevel(data2);
    if (kind == 0xB && data1 == 0)
        programChange.handleBankSelect(data2);
    if (kind == 0xC)
        programChange.handleProgram(data1);

    switch (kind)
    {
        case 0x8: engine.noteOff(data1 & 0x7F, channel); break;
        case 0x9:
            if ((data2 & 0x7F) == 0)
                engine.noteOff(data1 & 0x7F, channel);
            else
                engine.noteOn(data1 & 0x7F, data2 & 0x7F, channel);
            break;
        case 0xA: engine.keyPressure(data1 & 0x7F, data2); break;
        case 0xB:
            engine.controller(data1, data2, channel);
            if (midiLearn.handleController(data1, data2))
                refreshEngine();
            break;
        case 0xD: engine.channelPressure(data1, channel); break;
        case 0xE: engine.pitchBend(data1 + 128 * data2 - 8192, channel); break;
        default: break;
    }
}

// Channel volume moves the output level parameter, which the engine takes from the next
// block on; the host hears of it as a gesture from the message thread.
void NuboAudioProcessor::moveOutputLevel(int controllerValue) noexcept
{
    parameterMoves.move(Param::outputLevel, static_cast<float>(controllerValue) / 127.0f);
    parametersChanged.store(true);
}

double NuboAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool NuboAudioProcessor::acceptsMidi() const
{
    return true;
}

bool NuboAudioProcessor::producesMidi() const
{
    return false;
}

bool NuboAudioProcessor::isMidiEffect() const
{
    return false;
}

void NuboAudioProcessor::reset()
{
    resetEngine();
    songPlayback.reset();
}

void NuboAudioProcessor::resetEngine() noexcept
{
    engine.reset(SynthEngine::outputLevelGain(outputLevelParam->get()));
}

juce::AudioProcessorEditor* NuboAudioProcessor::createEditor()
{
    return new NuboAudioProcessorEditor(*this);
}

bool NuboAudioProcessor::hasEditor() const
{
    return true;
}

int NuboAudioProcessor::getNumPrograms()
{
    return 1;
}

int NuboAudioProcessor::getCurrentProgram()
{
    return 0;
}

void NuboAudioProcessor::setCurrentProgram(int) {}

const juce::String NuboAudioProcessor::getProgramName(int)
{
    return {};
}

void NuboAudioProcessor::changeProgramName(int, const juce::String&) {}

// The state block is the parameter tree, flushed under its own lock, followed by the
// parts of the features in use and then the parts of a later version kept from the
// last restore.
void NuboAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    std::vector<std::unique_ptr<juce::XmlElement>> parts;
    for (const auto* part : stateParts)
        if (auto element = part->createStateXml())
            parts.push_back(std::move(element));
    for (auto& part : unknownStateParts.copies())
        parts.push_back(std::move(part));
    StateBlock::write(apvts.copyState(), std::move(parts), destData);
}

// A block that cannot be used changes nothing.
void NuboAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 0)
        return;
    const auto size = static_cast<size_t>(sizeInBytes);
    if (auto state = StateBlock::read(data, size, apvts.state.getType()))
        applyState(*state);
    else
        restoreNotice.refused(StateBlock::describeRefusal(size));
}

// A usable state replaces every parameter and every state part (a part the state lacks
// is restored as unused) and keeps the parts this version does not know.
void NuboAudioProcessor::applyState(const StateBlock::Contents& state)
{
    apvts.replaceState(state.parameters);
    parametersChanged.store(true);
    std::vector<juce::Identifier> knownTags;
    for (auto* part : stateParts)
    {
        part->restoreStateXml(state.findPart(part->getStateTag()));
        knownTags.push_back(part->getStateTag());
    }
    unknownStateParts.keep(state.partsOtherThan(knownTags));
    editHistory.markReplaced();
}

bool NuboAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

void NuboAudioProcessor::valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&)
{
    parametersChanged.store(true);
}

// The whole tree was replaced (preset load, state restore), possibly while the audio
// thread renders: the engine reset is requested here and done by processBlock. The
// unknown parts of an earlier restore belong to the tree replaced.
void NuboAudioProcessor::valueTreeRedirected(juce::ValueTree&)
{
    unknownStateParts.forget();
    restoreNotice.clear();
    parametersChanged.store(true);
    resetRequested.store(true);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new NuboAudioProcessor();
}
