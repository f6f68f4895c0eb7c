/*
 * Drives the processor through a performance offline. renderPerformance prepares the processor and
 * then loops over blocks. Each block ends at the block size, at the frame limit or at the play
 * head's next tempo change, whichever comes first. EventCursor hands each block the events whose
 * frames fall inside it, the processor fills a view of one reused buffer, and ReleaseTail takes
 * the audio and decides when the sound has died away. AttachedPlayHead keeps the play head
 * attached for the whole loop.
 */
#include "tools/OfflineRenderer.h"

#include "tools/RenderPlayHead.h"
#include "tools/ToolError.h"

#include <algorithm>
#include <cmath>

namespace
{
juce::int64 frameOf(double seconds, double sampleRate)
{
    // Rounds to the nearest frame; for example, 1.0 s at 48000 Hz is frame 48000.
    return static_cast<juce::int64>(std::llround(seconds * sampleRate));
}

void prepare(NuboAudioProcessor& processor, const RenderSettings& settings)
{
    processor.setNonRealtime(true);
    processor.setRateAndBufferSizeDetails(settings.sampleRate, settings.blockSize);
    processor.prepareToPlay(settings.sampleRate, settings.blockSize);
    processor.engine.seedNoise(settings.seed);
}

// Walks the performance block by block, handing out the events that fall in each.
class EventCursor
{
public:
    EventCursor(const Performance& events, double rate) : performance(events), sampleRate(rate) {}

    void fill(juce::MidiBuffer& midi, juce::int64 blockStart, int numFrames)
    {
        midi.clear();
        // next persists across calls, so each event is handed out once as the blocks advance; this
        // needs the performance in time order.
        for (; next < performance.size(); ++next)
        {
            const auto frame = frameOf(performance[next].getTimeStamp(), sampleRate);
            if (frame >= blockStart + numFrames)
                break;
            // An event falling before the block start is placed at offset 0. For example, frame
            // 1000 in a block starting at 512 goes to offset 488.
            midi.addEvent(performance[next], static_cast<int>(std::max<juce::int64>(0, frame - blockStart)));
        }
    }

private:
    const Performance& performance;
    const double sampleRate;
    size_t next = 0;
};

// The play head the processor reads during the render, and none after it.
class AttachedPlayHead
{
public:
    AttachedPlayHead(NuboAudioProcessor& audioProcessor, RenderPlayHead& playHead) : processor(audioProcessor)
    {
        processor.setPlayHead(&playHead);
    }
    // Detaching in the destructor also covers a render that ends by throwing.
    ~AttachedPlayHead() { processor.setPlayHead(nullptr); }

    AttachedPlayHead(const AttachedPlayHead&) = delete;
    AttachedPlayHead& operator=(const AttachedPlayHead&) = delete;

private:
    NuboAudioProcessor& processor;
};
} // namespace

RenderReport renderPerformance(NuboAudioProcessor& processor, const Performance& performance,
                               const RenderSettings& settings, const AudioSink& sink, const RenderProgress& progress,
                               const std::atomic<bool>* cancel)
{
    prepare(processor, settings);

    const int channels = processor.getTotalNumOutputChannels();
    const auto lastEventFrame = frameOf(lastEventTime(performance), settings.sampleRate);
    const auto limitFrame = frameOf(settings.maxSeconds, settings.sampleRate);
    const auto holdFrames = static_cast<int>(frameOf(settings.silenceSeconds, settings.sampleRate));
    const double expectedSeconds = lastEventTime(performance) + settings.silenceSeconds;

    ReleaseTail tail(channels, settings.blockSize, lastEventFrame, holdFrames, settings.silenceThreshold, sink);
    EventCursor events(performance, settings.sampleRate);
    juce::AudioBuffer<float> block(channels, settings.blockSize);
    juce::MidiBuffer midi;
    // The transport stops just after the last event, once the keys it releases are up.
    RenderPlayHead playHead(settings.tempoMap, settings.sampleRate, lastEventFrame + 1);
    const AttachedPlayHead attached(processor, playHead);

    RenderReport report;
    // Ends when the tail reports silence, at the frame limit, or by a throw when cancelled.
    while (!tail.hasDiedAway())
    {
        const auto position = tail.getFramesPushed();
        if (position >= limitFrame)
        {
            report.reachedLimit = true;
            break;
        }
        // The cancel flag is read once per block.
        if (cancel != nullptr && cancel->load())
            throw ToolError(ExitCode::interrupted, "interrupted");

        // For example, at position 0 with 512-frame blocks and a tempo change at frame 300, the
        // block is 300 frames long.
        const auto blockEnd =
            std::min({ position + settings.blockSize, limitFrame, playHead.nextChangeAfter(position) });
        const int numFrames = static_cast<int>(blockEnd - position);
        // The view refers to the first numFrames of the reused buffer's channels without copying
        // them.
        juce::AudioBuffer<float> view(block.getArrayOfWritePointers(), channels, numFrames);
        events.fill(midi, position, numFrames);
        playHead.setBlockStart(position);
        processor.processBlock(view, midi);
        processor.programChange.loadRequestedSound(); // a host's message thread would, before the next block
        tail.push(view, numFrames);

        if (progress)
            progress(static_cast<double>(position + numFrames) / settings.sampleRate, expectedSeconds);
    }

    // report.frames is the count of frames the tail passed on, not the count of frames rendered.
    tail.finish();
    report.frames = tail.getFramesPassedOn();
    return report;
}
