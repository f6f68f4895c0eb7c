/*
 * Hosts a VST3 plug-in for tests by loading its Linux module with dlopen and driving the SDK
 * interfaces directly. Plugin::load resolves the module's entry points, makes the audio component
 * and its edit controller through the factory, connects them and queries the MIDI mapping and
 * audio processor. start then sets up and activates processing, and stop undoes every step in
 * reverse. Between calls to process, setParameter and the block's MIDI fill one shared event list
 * and one parameter-change list. The plug-in reads them in process, and process empties them
 * afterwards, so each block sends only what arrived since the last one.
 */
#include "tests/host/ControllerParameterHost.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <dlfcn.h>

#include <array>
#include <cstring>
#include <vector>

using namespace Steinberg;

// The SDK's interfaces, as COM interfaces, have no virtual destructors.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace
{
// The host's lists live on its stack, so counting references is not needed.
template <typename Interface> class HostObject : public Interface
{
public:
    // Answers for the wrapped interface and for FUnknown only, so a plug-in asking for anything
    // else gets kNoInterface and a null pointer.
    tresult PLUGIN_API queryInterface(const TUID wanted, void** object) override
    {
        if (FUnknownPrivate::iidEqual(wanted, Interface::iid) || FUnknownPrivate::iidEqual(wanted, FUnknown::iid))
        {
            *object = static_cast<Interface*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    // Fixed counts with no deletion: each object is a member of Plugin, which alone owns it, and
    // the plug-in only borrows it for one process call.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

class EventList : public HostObject<Vst::IEventList>
{
public:
    int32 PLUGIN_API getEventCount() override { return static_cast<int32>(events.size()); }
    // An out-of-range index returns kResultFalse and leaves the event untouched.
    tresult PLUGIN_API getEvent(int32 index, Vst::Event& event) override
    {
        if (index < 0 || index >= getEventCount())
            return kResultFalse;
        event = events[static_cast<std::size_t>(index)];
        return kResultOk;
    }
    // Appends in arrival order with no sorting, so events reach the plug-in in the order of the
    // MIDI buffer.
    tresult PLUGIN_API addEvent(Vst::Event& event) override
    {
        events.push_back(event);
        return kResultOk;
    }
    void clear() { events.clear(); }

private:
    std::vector<Vst::Event> events;
};

class ValueQueue : public HostObject<Vst::IParamValueQueue>
{
public:
    explicit ValueQueue(Vst::ParamID parameter) : id(parameter) {}

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return static_cast<int32>(points.size()); }
    tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return kResultFalse;
        sampleOffset = points[static_cast<std::size_t>(index)].first;
        value = points[static_cast<std::size_t>(index)].second;
        return kResultOk;
    }
    // Points are stored in the order added and never sorted by offset; the returned index is the
    // new point's position, taken before the append.
    tresult PLUGIN_API addPoint(int32 sampleOffset, Vst::ParamValue value, int32& index) override
    {
        index = getPointCount();
        points.emplace_back(sampleOffset, value);
        return kResultOk;
    }

private:
    Vst::ParamID id;
    std::vector<std::pair<int32, Vst::ParamValue>> points;
};

// One queue per parameter, in the order of each parameter's first point.
class ParameterChanges : public HostObject<Vst::IParameterChanges>
{
public:
    int32 PLUGIN_API getParameterCount() override { return static_cast<int32>(queues.size()); }
    Vst::IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? queues[static_cast<std::size_t>(index)].get() : nullptr;
    }
    // A linear search reuses the queue of an id already present, so two points for one parameter
    // share one queue; otherwise a new queue goes at the end and index is left at the old count,
    // its position.
    Vst::IParamValueQueue* PLUGIN_API addParameterData(const Vst::ParamID& id, int32& index) override
    {
        for (index = 0; index < getParameterCount(); ++index)
            if (queues[static_cast<std::size_t>(index)]->getParameterId() == id)
                return queues[static_cast<std::size_t>(index)].get();
        queues.push_back(std::make_unique<ValueQueue>(id));
        return queues.back().get();
    }
    // The index from addParameterData is overwritten by addPoint; callers don't need either.
    void add(Vst::ParamID id, int32 sampleOffset, Vst::ParamValue value)
    {
        int32 index = 0;
        addParameterData(id, index)->addPoint(sampleOffset, value, index);
    }
    void clear() { queues.clear(); }

private:
    std::vector<std::unique_ptr<ValueQueue>> queues;
};

#pragma GCC diagnostic pop

// Returns null for a null object or any failed query; a non-null result holds the reference
// queryInterface added, which the caller must release.
template <typename Interface> Interface* queryFrom(FUnknown* object)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface(Interface::iid, &result) != kResultOk)
        return nullptr;
    return static_cast<Interface*>(result);
}

// Maps 0..maximum onto 0..1, for example a velocity of 64 over 127 gives about 0.504.
float normalised(int value, int maximum)
{
    return static_cast<float>(value) / static_cast<float>(maximum);
}
} // namespace

// Holds every interface pointer and the host's two lists; each pointer stays null until its step
// succeeds, which lets stop run after a load that failed anywhere.
struct ControllerParameterHost::Plugin
{
    void* library = nullptr;
    bool entered = false; // the module's entry returned true
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IMidiMapping* mapping = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
    juce::String error;
    EventList events;
    ParameterChanges changes;

    // Each failure records an error and returns early, and the steps after it never run.
    void load(const juce::File& bundle)
    {
        // The binary sits at Contents/x86_64-linux/<bundle name>.so inside the bundle, for example
        // a bundle named Synth.vst3 gives Contents/x86_64-linux/Synth.so.
        const auto binary =
            bundle.getChildFile("Contents/x86_64-linux").getChildFile(bundle.getFileNameWithoutExtension() + ".so");
        library = dlopen(binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
        {
            error = "cannot open " + binary.getFullPathName();
            return;
        }
        using Entry = bool (*)(void*);
        using GetFactory = IPluginFactory* (*)();
        const auto entry = reinterpret_cast<Entry>(dlsym(library, "ModuleEntry"));
        const auto getFactory = reinterpret_cast<GetFactory>(dlsym(library, "GetPluginFactory"));
        // The entry is called only when both symbols resolve, and entered records its result so
        // stop calls ModuleExit only after a successful ModuleEntry.
        entered = entry != nullptr && getFactory != nullptr && entry(library);
        if (!entered)
        {
            error = "no VST3 module entry";
            return;
        }
        // The factory is released once the instances exist; the component and controller keep
        // their own references.
        if (IPluginFactory* factory = getFactory())
        {
            createInstances(*factory);
            factory->release();
        }
        // Both are initialised with no host context; if either fails, start is never reached
        // because the constructor checks the error.
        if (component == nullptr || controller == nullptr || component->initialize(nullptr) != kResultOk ||
            controller->initialize(nullptr) != kResultOk)
        {
            error = "no audio component or edit controller";
            return;
        }
        // Both queried points are connected to each other, and only if both exist, so the
        // component and controller can exchange messages.
        componentPoint = queryFrom<Vst::IConnectionPoint>(component);
        controllerPoint = queryFrom<Vst::IConnectionPoint>(controller);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect(controllerPoint);
            controllerPoint->connect(componentPoint);
        }
        mapping = queryFrom<Vst::IMidiMapping>(controller);
        processor = queryFrom<Vst::IAudioProcessor>(component);
        // A missing mapping or processor counts as a failure, because process and the
        // controller-to-parameter translation rely on both.
        if (mapping == nullptr || processor == nullptr)
            error = "no MIDI mapping or audio processor";
    }

    // The audio component and its edit controller, as the factory makes them.
    void createInstances(IPluginFactory& factory)
    {
        // Takes the first class of the audio-effect category that creates an IComponent; the loop
        // stops as soon as component is non-null.
        for (int32 i = 0; i < factory.countClasses() && component == nullptr; ++i)
        {
            PClassInfo info{};
            if (factory.getClassInfo(i, &info) == kResultOk && std::strcmp(info.category, kVstAudioEffectClass) == 0)
                factory.createInstance(info.cid, Vst::IComponent::iid, reinterpret_cast<void**>(&component));
        }
        // The controller is made from the class id the component names, so the pair always belongs
        // together.
        TUID controllerId{};
        if (component != nullptr && component->getControllerClassId(controllerId) == kResultOk)
            factory.createInstance(controllerId, Vst::IEditController::iid, reinterpret_cast<void**>(&controller));
    }

    void start(double sampleRate, int maxBlockSize)
    {
        // Realtime mode and 32-bit float samples, to match the float buffers process passes.
        Vst::ProcessSetup setup{ Vst::kRealtime, Vst::kSample32, maxBlockSize, sampleRate };
        if (processor->setupProcessing(setup) != kResultOk)
        {
            error = "setupProcessing refused";
            return;
        }
        // Only the first audio output and first event input bus are activated, and before
        // setActive, as the plug-in must know its buses when it becomes active.
        component->activateBus(Vst::kAudio, Vst::kOutput, 0, true);
        component->activateBus(Vst::kEvent, Vst::kInput, 0, true);
        component->setActive(true);
        processor->setProcessing(true);
    }

    // Matches the first parameter whose UTF-16 title equals title; the plug-in parses the text
    // through its own getParamValueByString, as a generic editor's text field would.
    void setParameter(const juce::String& title, const juce::String& text)
    {
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info{};
            if (controller->getParameterInfo(i, info) != kResultOk ||
                juce::String(juce::CharPointer_UTF16(
                    reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(info.title))) != title)
                continue;
            Vst::String128 wide{};
            const auto utf16 = text.toUTF16();
            // Copies the text with its terminating zero into the fixed 128-unit string the SDK
            // call takes.
            std::memcpy(wide, utf16.getAddress(), sizeof(Vst::TChar) * static_cast<std::size_t>(text.length() + 1));
            Vst::ParamValue value = 0.0;
            if (controller->getParamValueByString(info.id, wide, value) == kResultOk)
            {
                // Sets the controller's side directly and queues the same normalised value at
                // offset 0, so the processor gets it at the start of the next process call.
                controller->setParamNormalized(info.id, value);
                changes.add(info.id, 0, value);
            }
            // A title that matches but text the plug-in cannot parse ends here without an error.
            return;
        }
        // Reached only when no parameter has that title.
        error = "no parameter " + title;
    }

    // The parameter the plug-in maps a channel's controller to, as hosts ask for it.
    bool mappedParameter(int channel, Vst::CtrlNumber number, Vst::ParamID& id) const
    {
        // Asks for bus 0 only, and counts a mapping only when the answer is kResultTrue with a
        // real id.
        return mapping->getMidiControllerAssignment(0, static_cast<int16>(channel), number, id) == kResultTrue &&
               id != Vst::kNoParamId;
    }

    void add(const juce::MidiMessage& message, int32 offset)
    {
        // JUCE numbers channels 1 to 16, and the SDK numbers them 0 to 15.
        const auto channel = static_cast<int16>(message.getChannel() - 1);
        Vst::Event event{};
        event.sampleOffset = offset;
        Vst::ParamID id = Vst::kNoParamId;
        if (message.isNoteOn())
        {
            event.type = Vst::Event::kNoteOnEvent;
            // A note-on gets no tuning, no length and note id -1, so the plug-in identifies the
            // note by channel and pitch; a velocity-0 note-on fails JUCE's isNoteOn by default and
            // falls to the note-off branch.
            event.noteOn = { channel, static_cast<int16>(message.getNoteNumber()),
                             0.0f,    normalised(message.getVelocity(), 127),
                             0,       -1 };
            events.addEvent(event);
        }
        else if (message.isNoteOff())
        {
            event.type = Vst::Event::kNoteOffEvent;
            event.noteOff = { channel, static_cast<int16>(message.getNoteNumber()),
                              normalised(message.getVelocity(), 127), -1, 0.0f };
            events.addEvent(event);
        }
        else if (message.isAftertouch())
        {
            event.type = Vst::Event::kPolyPressureEvent;
            event.polyPressure = { channel, static_cast<int16>(message.getNoteNumber()),
                                   normalised(message.getAfterTouchValue(), 127), -1 };
            // Controller, pitch wheel and channel pressure become parameter points only when the
            // mapping names a parameter; unmapped ones and every other message are dropped. Pitch
            // bend uses the 14-bit range, so its centre 8192 gives about 0.50003.
            events.addEvent(event);
        }
        else if (message.isController() &&
                 mappedParameter(channel, static_cast<Vst::CtrlNumber>(message.getControllerNumber()), id))
            changes.add(id, offset, normalised(message.getControllerValue(), 127));
        else if (message.isPitchWheel() && mappedParameter(channel, Vst::kPitchBend, id))
            changes.add(id, offset, normalised(message.getPitchWheelValue(), 16383));
        else if (message.isChannelPressure() && mappedParameter(channel, Vst::kAfterTouch, id))
            changes.add(id, offset, normalised(message.getChannelPressureValue(), 127));
    }

    // Undoes load and start in reverse: stop processing, deactivate, disconnect, then release. The
    // null checks let it follow a partial load.
    void stop()
    {
        if (processor != nullptr)
            processor->setProcessing(false);
        if (component != nullptr)
            component->setActive(false);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            controllerPoint->disconnect(componentPoint);
            componentPoint->disconnect(controllerPoint);
        }
        // These four hold only the references their queries added, so they are released before the
        // objects are terminated.
        for (FUnknown* object : std::array<FUnknown*, 4>{ mapping, processor, componentPoint, controllerPoint })
            if (object != nullptr)
                object->release();
        if (controller != nullptr)
        {
            // terminate comes before the final release, and the controller goes first, as the
            // component was made first.
            controller->terminate();
            controller->release();
        }
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
        // The module stays loaded, as the framework's host keeps its modules.
        if (entered)
            if (const auto exit = reinterpret_cast<bool (*)()>(dlsym(library, "ModuleExit")))
                exit();
    }
};

// start runs only after a load that left no error, so getError tells whether the host can process.
ControllerParameterHost::ControllerParameterHost(const juce::File& bundle, double sampleRate, int maxBlockSize)
    : plugin(std::make_unique<Plugin>())
{
    plugin->load(bundle);
    if (plugin->error.isEmpty())
        plugin->start(sampleRate, maxBlockSize);
}

// stop runs even when load failed, as each of its steps checks what exists.
ControllerParameterHost::~ControllerParameterHost()
{
    plugin->stop();
}

juce::String ControllerParameterHost::getError() const
{
    return plugin->error;
}

void ControllerParameterHost::setParameter(const juce::String& title, const juce::String& text)
{
    plugin->setParameter(title, text);
}

// Every message of the block becomes an event or a point at its own sample position before the
// plug-in is called.
void ControllerParameterHost::process(const juce::MidiBuffer& midi, float* left, float* right, int numSamples)
{
    for (const auto metadata : midi)
        plugin->add(metadata.getMessage(), metadata.samplePosition);

    // One stereo output bus and no audio inputs; the plug-in writes straight into the caller's
    // buffers.
    std::array<float*, 2> channels{ left, right };
    Vst::AudioBusBuffers output;
    output.numChannels = 2;
    output.channelBuffers32 = channels.data();
    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numOutputs = 1;
    data.outputs = &output;
    // Both lists also carry points queued by setParameter since the last block.
    data.inputParameterChanges = &plugin->changes;
    data.inputEvents = &plugin->events;
    plugin->processor->process(data);
    // Emptied after each block so nothing is sent twice.
    plugin->events.clear();
    plugin->changes.clear();
}
