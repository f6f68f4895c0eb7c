// Proves that processBlock neither allocates nor takes a lock, also while it takes over
// a new tuning: while a thread is armed, the C allocator's functions (which operator new
// calls too) and the pthread lock functions count their calls on it.
#include "plugin/PluginProcessor.h"
#include "tests/support/LibcAllocator.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <mutex>
#include <new>

namespace
{
thread_local bool armed = false;
std::atomic<int> allocatorCalls{ 0 };
std::atomic<int> locks{ 0 };

void countAllocatorCall()
{
    if (armed)
        allocatorCalls.fetch_add(1);
}

template <typename Function> Function nextSymbol(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using MutexFunction = int (*)(pthread_mutex_t*);
using RwLockFunction = int (*)(pthread_rwlock_t*);
// Looked up on first use: the lock functions run during static initialisation already,
// before this file's own statics may be set.
MutexFunction realMutexLock()
{
    static const auto function = nextSymbol<MutexFunction>("pthread_mutex_lock");
    return function;
}
MutexFunction realMutexTryLock()
{
    static const auto function = nextSymbol<MutexFunction>("pthread_mutex_trylock");
    return function;
}
RwLockFunction realReadLock()
{
    static const auto function = nextSymbol<RwLockFunction>("pthread_rwlock_rdlock");
    return function;
}
RwLockFunction realWriteLock()
{
    static const auto function = nextSymbol<RwLockFunction>("pthread_rwlock_wrlock");
    return function;
}

struct ArmedScope
{
    ArmedScope()
    {
        allocatorCalls = 0;
        locks = 0;
        armed = true;
    }
    ~ArmedScope() { armed = false; }
};
} // namespace

extern "C"
{
    void* malloc(std::size_t size) noexcept
    {
        countAllocatorCall();
        return __libc_malloc(size);
    }

    void* calloc(std::size_t count, std::size_t size) noexcept
    {
        countAllocatorCall();
        return __libc_calloc(count, size);
    }

    void* realloc(void* memory, std::size_t size) noexcept
    {
        countAllocatorCall();
        return __libc_realloc(memory, size);
    }

    void free(void* memory) noexcept
    {
        if (memory != nullptr)
            countAllocatorCall();
        __libc_free(memory);
    }

    void* memalign(std::size_t alignment, std::size_t size) noexcept
    {
        countAllocatorCall();
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
    {
        countAllocatorCall();
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** memory, std::size_t alignment, std::size_t size) noexcept
    {
        countAllocatorCall();
        return libcPosixMemalign(memory, alignment, size);
    }

    int pthread_mutex_lock(pthread_mutex_t* mutex)
    {
        if (armed)
            locks.fetch_add(1);
        return realMutexLock()(mutex);
    }

    int pthread_mutex_trylock(pthread_mutex_t* mutex)
    {
        if (armed)
            locks.fetch_add(1);
        return realMutexTryLock()(mutex);
    }

    int pthread_rwlock_rdlock(pthread_rwlock_t* lock)
    {
        if (armed)
            locks.fetch_add(1);
        return realReadLock()(lock);
    }

    int pthread_rwlock_wrlock(pthread_rwlock_t* lock)
    {
        if (armed)
            locks.fetch_add(1);
        return realWriteLock()(lock);
    }
}

namespace
{
// Everything processBlock handles: notes, the pedal, every controller with a meaning of
// its own (1, 7, 64, 71, 74, 75 and 120 to 127), pressure, bend, a program change and
// SysEx, an event longer than a short message.
juce::MidiBuffer busyMidi(int blockSize)
{
    juce::MidiBuffer midi;
    const juce::uint8 sysEx[] = { 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7 };
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
    midi.addEvent(juce::MidiMessage::noteOn(2, 64, 0.5f), 1);
    midi.addEvent(juce::MidiMessage::noteOn(3, 67, 1.0f), 1);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 127), 5);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, 90), 9);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 71, 127), 17);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 74, 40), 33);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 90), 35);
    midi.addEvent(juce::MidiMessage::controllerEvent(2, 75, 70), 37);
    midi.addEvent(juce::MidiMessage::channelPressureChange(1, 100), 40);
    midi.addEvent(juce::MidiMessage::pitchWheel(1, 16000), 41);
    midi.addEvent(juce::MidiMessage::programChange(1, 3), 50);
    midi.addEvent(sysEx, static_cast<int>(sizeof(sysEx)), 60);
    midi.addEvent(juce::MidiMessage::noteOff(1, 60), 70);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 0), 80);
    for (int controller = 120; controller <= 127; ++controller)
        midi.addEvent(juce::MidiMessage::controllerEvent(1, controller, 0), blockSize - 2);
    return midi;
}

// A new tuning for every round while notes sound: 19 steps, a map with silent keys, standard.
void changeTuning(NuboAudioProcessor& processor, int round)
{
    auto& tuning = processor.microtuning;
    juce::String scale = "19 equal steps\n19\n";
    for (int step = 1; step <= 19; ++step)
        scale << juce::String(1200.0 * step / 19.0, 6) << "\n";

    if (round == 0)
        ASSERT_TRUE(tuning.loadScaleText("19.scl", scale).wasOk());
    else if (round == 1)
        ASSERT_TRUE(tuning
                        .loadKeyboardMapText("white.kbm", "12\n0\n127\n60\n69\n440\n0\n0\nx\n2\nx\n4\n5\nx\n"
                                                          "7\nx\n9\nx\n11\n")
                        .wasOk());
    else
        tuning.useStandardTuning();
}

void moveEveryParameter(NuboAudioProcessor& processor, float normalised)
{
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost(normalised);
    processor.apvts.copyState(); // the tree reports the changes, as its timer does
}
} // namespace

TEST(RealtimeSafety, ProcessBlockNeitherAllocatesNorLocks)
{
    constexpr int blockSize = 512;
    ASSERT_NE(realMutexLock(), nullptr);

    for (const bool nonRealtime : { false, true })
    {
        SCOPED_TRACE(nonRealtime ? "offline" : "real time");
        NuboAudioProcessor processor;
        processor.setNonRealtime(nonRealtime);
        processor.prepareToPlay(48000.0, blockSize);
        juce::AudioBuffer<float> buffer(2, blockSize);

        for (const float normalised : { 0.0f, 1.0f, 0.5f })
        {
            const int round = static_cast<int>(normalised * 2.0f);
            changeTuning(processor, round);
            moveEveryParameter(processor, normalised);
            processor.apvts.replaceState(processor.apvts.copyState()); // asks for an engine reset
            auto midi = busyMidi(blockSize);
            ASSERT_TRUE(processor.parametersChanged.load());

            const ArmedScope scope;
            processor.processBlock(buffer, midi);
            processor.processBlock(buffer, midi);
            EXPECT_EQ(allocatorCalls.load(), 0);
            EXPECT_EQ(locks.load(), 0);
            EXPECT_EQ(processor.engine.keyboardTuning.isMapped(61), round != 1); // the new tuning plays
        }
    }
}

// An instance with nothing to play takes the short way through its blocks.
TEST(RealtimeSafety, IdleBlocksNeitherAllocateNorLock)
{
    constexpr int blockSize = 512;
    NuboAudioProcessor processor;
    processor.prepareToPlay(48000.0, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi); // the first block refreshes the engine

    const ArmedScope scope;
    for (int block = 0; block < 4; ++block)
        processor.processBlock(buffer, midi);
    EXPECT_EQ(allocatorCalls.load(), 0);
    EXPECT_EQ(locks.load(), 0);
}

// Mapped controllers set their parameters and refresh the engine mid-block, and while
// learning every controller is queued for the message thread (more than the queue holds).
TEST(RealtimeSafety, MappedControllersAndLearningNeitherAllocateNorLock)
{
    constexpr int blockSize = 512;
    NuboAudioProcessor processor;
    processor.prepareToPlay(48000.0, blockSize);
    processor.midiLearn.bind(Param::filterFreq, 20);
    processor.midiLearn.bind(Param::noise, 20);
    processor.midiLearn.bind(Param::polyMode, 21);
    processor.midiLearn.bind(Param::glideMode, 22);
    processor.midiLearn.startLearning(Param::driveAmount);
    juce::AudioBuffer<float> buffer(2, blockSize);

    for (int round = 0; round < 3; ++round)
    {
        auto midi = busyMidi(blockSize);
        for (int i = 0; i < 100; ++i)
            midi.addEvent(juce::MidiMessage::controllerEvent(1 + i % 16, 20 + i % 4, (i * 37 + round) % 128), i * 5);

        const ArmedScope scope;
        processor.processBlock(buffer, midi);
        EXPECT_EQ(allocatorCalls.load(), 0);
        EXPECT_EQ(locks.load(), 0);
    }
}

// With Program Change on, bank selects and program changes are noted for the message
// thread, which loads the sound after the block.
TEST(RealtimeSafety, ProgramChangesNeitherAllocateNorLock)
{
    constexpr int blockSize = 512;
    NuboAudioProcessor processor;
    processor.programChange.setOn(true);
    processor.prepareToPlay(48000.0, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);

    for (const int program : { 4, 9, 1 })
    {
        auto midi = busyMidi(blockSize);
        midi.addEvent(juce::MidiMessage::controllerEvent(3, 0, 0), 100);
        midi.addEvent(juce::MidiMessage::programChange(3, program), 101);
        {
            const ArmedScope scope;
            processor.processBlock(buffer, midi);
            EXPECT_EQ(allocatorCalls.load(), 0);
            EXPECT_EQ(locks.load(), 0);
        }
        processor.programChange.loadRequestedSound();
        EXPECT_EQ(processor.presetManager->getCurrentPreset(), processor.presetManager->getAllPresets()[program]);
    }
}

namespace
{
// An MPE controller's traffic: configuration messages, RPN 0, eight notes on their own
// channels with bends, pressure, CC 74 and key pressure moving every few samples, and a
// zone chosen in the editor between blocks.
juce::MidiBuffer denseMpeMidi(int blockSize, int round)
{
    juce::MidiBuffer midi;
    const auto addRpn = [&midi](int channel, int parameter, int value, int position)
    {
        midi.addEvent(juce::MidiMessage::controllerEvent(channel, 101, 0), position);
        midi.addEvent(juce::MidiMessage::controllerEvent(channel, 100, parameter), position);
        midi.addEvent(juce::MidiMessage::controllerEvent(channel, 6, value), position);
    };
    addRpn(1, 6, round == 1 ? 7 : 15, 0);
    addRpn(2, 0, 24 + round, 0);
    addRpn(1, 0, 12, 0);
    for (int note = 0; note < 8; ++note)
        midi.addEvent(juce::MidiMessage::noteOn(2 + note, 60 + note, 0.8f), 1 + note);
    for (int position = 10; position < blockSize - 10; position += 3)
    {
        const int channel = 2 + position % 8;
        midi.addEvent(juce::MidiMessage::pitchWheel(channel, (position * 97) % 16384), position);
        midi.addEvent(juce::MidiMessage::channelPressureChange(channel, position % 128), position);
        midi.addEvent(juce::MidiMessage::controllerEvent(channel, 74, (position * 7) % 128), position);
        midi.addEvent(juce::MidiMessage::aftertouchChange(channel, 60 + position % 8, position % 128), position);
        midi.addEvent(juce::MidiMessage::pitchWheel(1, (position * 31) % 16384), position);
    }
    for (int note = 0; note < 8; note += 2)
        midi.addEvent(juce::MidiMessage::noteOff(2 + note, 60 + note), blockSize - 5);
    return midi;
}
} // namespace

TEST(RealtimeSafety, DenseMpeTrafficNeitherAllocatesNorLocks)
{
    constexpr int blockSize = 512;
    NuboAudioProcessor processor;
    processor.prepareToPlay(48000.0, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);

    for (int round = 0; round < 3; ++round)
    {
        MpeSettings upper;
        upper.configure(MpeSettings::upperMaster, round == 2 ? 0 : 15);
        processor.mpe.setSettings(upper);
        auto midi = denseMpeMidi(blockSize, round);

        const ArmedScope scope;
        processor.processBlock(buffer, midi);
        processor.processBlock(buffer, midi);
        EXPECT_EQ(allocatorCalls.load(), 0);
        EXPECT_EQ(locks.load(), 0);
    }
    EXPECT_TRUE(processor.mpe.getSettings().isOn()) << "the configuration messages were heard";
}

namespace
{
// Reports whatever the test sets for the next block.
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return report; }
    juce::Optional<PositionInfo> report;
};

juce::AudioPlayHead::PositionInfo hostPosition(bool playing, double bpm, double ppq)
{
    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying(playing);
    info.setBpm(bpm);
    info.setPpqPosition(ppq);
    return info;
}
} // namespace

// The arpeggiator at its fastest over four octaves, with the latch and the LFO synced, while
// the host plays, jumps, changes tempo, stops and reports nothing; the settings change
// between blocks as the editor changes them.
TEST(RealtimeSafety, ArpeggiatorAndLfoSyncNeitherAllocateNorLock)
{
    constexpr int blockSize = 512;
    NuboAudioProcessor processor;
    ScriptedPlayHead playHead;
    processor.setPlayHead(&playHead);
    processor.prepareToPlay(48000.0, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    const juce::Optional<juce::AudioPlayHead::PositionInfo> reports[] = {
        hostPosition(true, 173.5, 0.0),
        hostPosition(true, 173.5, 0.0185),
        hostPosition(true, 999.0, 7.0),
        hostPosition(false, 60.0, 7.0),
        {},
        hostPosition(true, 20.0, -1.0),
    };

    for (int round = 0; round < 6; ++round)
    {
        TempoChoices choices;
        choices.lfoSync = NoteValue::fromIndex(round * 4);
        choices.arpeggiator.on = round != 4;
        choices.arpeggiator.mode = static_cast<ArpPattern::Mode>(round);
        choices.arpeggiator.rate = ArpeggiatorSettings::fastestRate;
        choices.arpeggiator.octaves = ArpeggiatorSettings::maxOctaves;
        choices.arpeggiator.latch = round % 2 == 0;
        choices.arpeggiator.gate = round == 3 ? 100.0f : 30.0f;
        processor.tempoSettings.set(choices);
        playHead.report = reports[round];
        auto midi = busyMidi(blockSize);
        juce::MidiBuffer chord, none;
        for (const int note : { 48, 55, 60, 64 })
            chord.addEvent(juce::MidiMessage::noteOn(1 + note % 3, note, 0.8f), note);

        const ArmedScope scope;
        processor.processBlock(buffer, midi);
        processor.processBlock(buffer, chord);
        for (int block = 0; block < 4; ++block)
            processor.processBlock(buffer, none);
        EXPECT_EQ(allocatorCalls.load(), 0);
        EXPECT_EQ(locks.load(), 0);
    }
}

// Every way into the allocator counts, operator new's included, and so does giving the
// memory back; the volatile pointer keeps the compiler from leaving out memory unused.
TEST(RealtimeSafety, TheCountersSeeEveryAllocatorCallAndLocks)
{
    struct Allocator
    {
        const char* name;
        std::function<void*()> allocate;
        std::function<void(void*)> release;
    };
    const auto freeMemory = [](void* memory) { std::free(memory); };
    const Allocator allocators[] = {
        { "malloc", [] { return std::malloc(24); }, freeMemory },
        { "calloc", [] { return std::calloc(3, 8); }, freeMemory },
        { "realloc", [] { return std::realloc(nullptr, 24); }, freeMemory },
        { "aligned_alloc", [] { return std::aligned_alloc(64, 64); }, freeMemory },
        { "memalign", [] { return memalign(64, 24); }, freeMemory },
        { "posix_memalign",
          []
          {
              void* memory = nullptr;
              return posix_memalign(&memory, 64, 24) == 0 ? memory : nullptr;
          },
          freeMemory },
        { "operator new", [] { return ::operator new(24); }, [](void* memory) { ::operator delete(memory); } },
        { "aligned operator new", [] { return ::operator new(24, std::align_val_t(64)); },
          [](void* memory) { ::operator delete(memory, std::align_val_t(64)); } },
    };

    static void* volatile memory = nullptr;
    for (const auto& allocator : allocators)
    {
        SCOPED_TRACE(allocator.name);
        const ArmedScope scope;
        memory = allocator.allocate();
        ASSERT_NE(memory, nullptr);
        const int allocating = allocatorCalls.load();
        allocator.release(memory);
        EXPECT_GE(allocating, 1);
        EXPECT_GT(allocatorCalls.load(), allocating) << "giving the memory back";
    }

    std::mutex mutex;
    const ArmedScope scope;
    mutex.lock();
    mutex.unlock();
    EXPECT_GE(locks.load(), 1);
}
