// The built VST3 through the framework's plug-in host, as a user's host plays it: every
// message the MIDI chart lists, for over 19 seconds, on a thread of its own while the
// message thread runs, with the process watch (libnubo_process_watch.so, preloaded) armed
// around each process call. No allocation and no lock may come from Nubo's own code; the
// framework's and the host's are listed. Once plainly, once with the tempo choices on (LFO
// sync and arpeggiator) and a transport running at 128 BPM.
#include "tests/host/HostedState.h"
#include "tests/host/watch/CallSites.h"
#include "tests/host/watch/ChartMidi.h"
#include "tests/support/StressSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cmath>
#include <iostream>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int blocks = 1800; // 19.2 s

// The watch's functions, found as a host finds them: by name, in whatever is loaded.
struct Watch
{
    decltype(&nubo_watch_begin) begin = lookup<decltype(&nubo_watch_begin)>("nubo_watch_begin");
    decltype(&nubo_watch_end) end = lookup<decltype(&nubo_watch_end)>("nubo_watch_end");
    decltype(&nubo_watch_reset) reset = lookup<decltype(&nubo_watch_reset)>("nubo_watch_reset");
    decltype(&nubo_watch_site_count) siteCount = lookup<decltype(&nubo_watch_site_count)>("nubo_watch_site_count");
    decltype(&nubo_watch_site) site = lookup<decltype(&nubo_watch_site)>("nubo_watch_site");
    decltype(&nubo_watch_lost) lost = lookup<decltype(&nubo_watch_lost)>("nubo_watch_lost");

    bool loaded() const { return begin && end && reset && siteCount && site && lost; }

    template <typename Function> static Function lookup(const char* name)
    {
        return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
    }
};

// A host's transport, playing at 128 BPM in 4/4 from the song's start.
class RunningTransport : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        const auto samples = played.load();
        const double quarters = static_cast<double>(samples) / sampleRate * 128.0 / 60.0;
        position.setBpm(128.0);
        position.setTimeSignature(TimeSignature{ 4, 4 });
        position.setIsPlaying(true);
        position.setTimeInSamples(samples);
        position.setTimeInSeconds(static_cast<double>(samples) / sampleRate);
        position.setPpqPosition(quarters);
        position.setPpqPositionOfLastBarStart(4.0 * std::floor(quarters / 4.0));
        return position;
    }

    std::atomic<juce::int64> played{ 0 };
};

const char* const tempoPart = "<TEMPO lfoSync=\"1/8\" arpeggiator=\"1\" arpMode=\"up\" arpRate=\"1/16\" "
                              "arpOctaves=\"2\" arpGate=\"50\" arpLatch=\"0\" ownTempo=\"120\"/>";

std::unique_ptr<juce::XmlElement> pluginDocument(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation(hostState);
    const auto state = pluginStateIn(HostedFormat::vst3, hostState);
    return juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
}

// Restores the instance's own state with the tempo part after the parameters, through the
// host's state call.
void turnTempoChoicesOn(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation(hostState);
    auto document = pluginDocument(instance);
    ASSERT_NE(document, nullptr);
    document->insertChildElement(juce::parseXML(tempoPart).release(), 1);
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary(*document, state);
    const auto withTempo = withPluginState(HostedFormat::vst3, hostState, state);
    instance.setStateInformation(withTempo.getData(), static_cast<int>(withTempo.getSize()));

    const auto held = pluginDocument(instance);
    ASSERT_NE(held, nullptr);
    const auto* tempo = held->getChildByName("TEMPO");
    ASSERT_NE(tempo, nullptr) << "the state's tempo part was not taken";
    EXPECT_TRUE(tempo->getBoolAttribute("arpeggiator"));
}

// Program changes load sounds, as a user who switched them on hears them.
void letProgramChangesSelectSounds()
{
    const auto settings =
        juce::File(juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {})).getChildFile("Nubo/settings.xml");
    ASSERT_TRUE(settings.getParentDirectory().createDirectory());
    ASSERT_TRUE(settings.replaceWithText("<NuboSettings programChangeSelectsSounds=\"1\"/>"));
}

// Plays the chart's messages on an audio thread of its own, the watch armed around each
// process call, while this (the message) thread runs its loop. The sites the watch saw.
std::vector<NamedSite> playWatched(juce::AudioPluginInstance& instance, const Watch& watch, RunningTransport* transport)
{
    instance.setPlayHead(transport);
    instance.prepareToPlay(sampleRate, blockSize);
    watch.reset();
    std::atomic<bool> done{ false };
    float peak = 0.0f;
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, blockSize);
            for (int block = 0; block < blocks; ++block)
            {
                auto midi = ChartMidi::block(block, blockSize);
                buffer.clear();
                watch.begin();
                instance.processBlock(buffer, midi);
                watch.end();
                peak = std::max(peak, buffer.getMagnitude(0, blockSize));
                if (transport != nullptr)
                    transport->played += blockSize;
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            done = true;
        });
    while (!done)
        runMessageLoopFor(20);
    audio.join();
    instance.releaseResources();
    instance.setPlayHead(nullptr);
    EXPECT_GT(peak, 0.01f) << "the notes were not heard";
    const auto held = pluginDocument(instance);
    const auto* parameters = held != nullptr ? held->getChildByName("Parameters") : nullptr;
    EXPECT_TRUE(parameters != nullptr && parameters->getStringAttribute("presetName") != "Init")
        << "the program changes selected no sound";
    EXPECT_EQ(watch.lost(), 0);

    const auto binary = HostedPlugin::defaultBundle(HostedFormat::vst3).getChildFile("Contents/x86_64-linux/Nubo.so");
    std::vector<NamedSite> sites;
    for (int i = 0; i < watch.siteCount(); ++i)
        sites.push_back(nameSite(*watch.site(i), binary.getFileName().toStdString()));
    return sites;
}

std::vector<NamedSite> sitesOf(const std::vector<NamedSite>& sites, CallOwner owner)
{
    std::vector<NamedSite> owned;
    for (const auto& site : sites)
        if (site.owner == owner)
            owned.push_back(site);
    return owned;
}

class HostedProcessWatch : public ::testing::TestWithParam<bool>
{
};

TEST_P(HostedProcessWatch, NuboNeitherAllocatesNorLocksInAHostsProcessCall)
{
    const bool withTempo = GetParam();
    const Watch watch;
    ASSERT_TRUE(watch.loaded()) << "run with LD_PRELOAD=libnubo_process_watch.so";
    letProgramChangesSelectSounds();

    HostedPlugin plugin(HostedFormat::vst3);
    juce::String error;
    auto instance = plugin.createInstance(sampleRate, blockSize, error);
    ASSERT_NE(instance, nullptr) << error;
    RunningTransport transport;
    if (withTempo)
        turnTempoChoicesOn(*instance);
    const auto sites = playWatched(*instance, watch, withTempo ? &transport : nullptr);

    std::cout << "Calls seen during " << blocks << " process calls:\n" << describe(sites);
    // The watch sees what it should: the framework's wrapper takes its callback lock in
    // every process call, in its own processAudio.
    long callbackLocks = 0;
    for (const auto& site : sitesOf(sites, CallOwner::framework))
        if (site.kind == nuboWatchMutexLock && site.caller.find("JuceVST3Component::processAudio") != std::string::npos)
            callbackLocks += site.count;
    EXPECT_GE(callbackLocks, blocks) << "the watch did not see the wrapper's callback lock in every process call";

    const auto own = sitesOf(sites, CallOwner::plugin);
    EXPECT_TRUE(own.empty()) << "Nubo's own code allocated or locked:\n" << describe(own);
}

INSTANTIATE_TEST_SUITE_P(Vst3, HostedProcessWatch, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& run)
                         { return run.param ? "TempoChoicesAndRunningTransport" : "Plainly"; });
} // namespace
