/*
 * Implements the hosting helpers the conformance tests share. They name each test instance after
 * its format and choose which malformed MIDI a format's host may pass on. HostedSession keeps one
 * audio buffer and one MIDI buffer for an instance, prepares it, renders blocks on the calling
 * thread and checks every sample. Other helpers pick out the instance's instrument parameters in
 * table order and read its state through the host's own call, down to the plug-in's "Parameters"
 * element.
 */
#include "tests/host/ConformanceSupport.h"

#include "parameters/ParameterTable.h"
#include "tests/host/HostedState.h"

std::string formatTestName(const ::testing::TestParamInfo<HostedFormat>& format)
{
    return formatName(format.param);
}

RandomMidi::Malformed malformedMidiFor(HostedFormat format)
{
    // A VST3 host passes only whole malformed messages; every other format, LV2 included, may pass
    // arbitrary bytes.
    return format == HostedFormat::vst3 ? RandomMidi::Malformed::wholeMessages : RandomMidi::Malformed::anyBytes;
}

HostedSession::HostedSession(juce::AudioPluginInstance& instanceToRun, double sampleRate, int maxBlock)
    : instance(instanceToRun)
{
    prepare(sampleRate, maxBlock);
}

void HostedSession::prepare(double sampleRate, int maxBlock)
{
    instance.setRateAndBufferSizeDetails(sampleRate, maxBlock);
    instance.prepareToPlay(sampleRate, maxBlock);
    // processBlock uses one buffer for input and output, so it gets the larger channel count of
    // the two; a mono instrument with no inputs gets one channel.
    const int channels = std::max(instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    buffer.setSize(channels, maxBlock);
}

::testing::AssertionResult HostedSession::render(int numSamples)
{
    // Keeps the allocation made for maxBlock and only changes the length, so numSamples must not
    // exceed the prepared maximum.
    buffer.setSize(buffer.getNumChannels(), numSamples, false, false, true);
    // Each block starts from silence rather than the previous block's output.
    buffer.clear();
    instance.processBlock(buffer, midi);
    // Events are consumed by this block; clearing stops them from repeating in the next one.
    midi.clear();
    ++blocksRendered;
    // Recorded before the sample check, so the peak is updated even for a block that fails.
    peak = peakOf(buffer);

    const auto bad = findBadSample(buffer);
    if (bad.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "block " << blocksRendered << " of " << numSamples << " samples at "
                                         << instance.getSampleRate() << " Hz: " << bad;
}

::testing::AssertionResult HostedSession::renderFor(int totalSamples, int blockSize, RandomMidi& randomMidi)
{
    for (int done = 0; done < totalSamples;)
    {
        // The last block takes the remainder: 8192 samples in blocks of 511 gives sixteen blocks
        // of 511 and one of 16.
        const int n = std::min(blockSize, totalSamples - done);
        randomMidi.fill(midi, n, 4);
        if (auto result = render(n); !result)
            return result;
        done += n;
    }
    return ::testing::AssertionSuccess();
}

std::vector<juce::AudioProcessorParameter*> instrumentParameters(juce::AudioPluginInstance& instance)
{
    std::vector<juce::AudioProcessorParameter*> found;
    // The table is the outer loop, so results follow table order; format-added parameters match no
    // spec name and are left out.
    for (const auto& spec : Param::table)
        for (auto* parameter : instance.getParameters())
            if (parameter->getName(100) == spec.name)
                found.push_back(parameter);
    return found;
}

juce::MemoryBlock saveState(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation(state);
    return state;
}

std::unique_ptr<juce::XmlElement> heldParameters(HostedFormat format, juce::AudioPluginInstance& instance)
{
    // pluginStateIn takes the plug-in's own block out of the format's state; it is then read as
    // JUCE binary XML.
    const auto block = pluginStateIn(format, saveState(instance));
    auto document = juce::AudioProcessor::getXmlFromBinary(block.getData(), static_cast<int>(block.getSize()));
    if (document == nullptr || document->getChildByName("Parameters") == nullptr)
        return nullptr;
    // A copy is returned because the parsed document is destroyed when this function returns.
    return std::make_unique<juce::XmlElement>(*document->getChildByName("Parameters"));
}
