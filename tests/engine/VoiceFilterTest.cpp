/*
 * Checks that VoiceFilter, which can be used as a juce::dsp::LadderFilter<float>, gives
 * bit-identical output to the framework's block process() when stepped one sample at a time with
 * processNextSample. This is tested in the 24 dB low-, high- and band-pass modes. Both filters get
 * the same settings through the base-class interface and the same seeded noise, then the same
 * cutoff and resonance change after 1000 samples.
 */
#include "engine/VoiceFilter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

// Stepping the filter sample by sample gives exactly what the framework's own process()
// gives on the same input, settings and setting changes.
TEST(VoiceFilter, MatchesTheFrameworksBlockProcessing)
{
    using Mode = juce::dsp::LadderFilterMode;
    for (const Mode mode : { Mode::LPF24, Mode::HPF24, Mode::BPF24 })
    {
        SCOPED_TRACE(static_cast<int>(mode));
        // One channel at 48 kHz with a largest block of 4096, the whole input, which the reference
        // takes as two blocks of 1000 and 3096.
        const juce::dsp::ProcessSpec spec{ 48000.0, 4096, 1 };
        VoiceFilter stepped;
        juce::dsp::LadderFilter<float> reference;
        for (auto* filter : { static_cast<juce::dsp::LadderFilter<float>*>(&stepped), &reference })
        {
            filter->setMode(mode);
            filter->prepare(spec);
            filter->setCutoffFrequencyHz(300.0f);
            filter->setResonance(0.8f);
            filter->setDrive(4.0f);
        }

        // The fixed seed makes the input the same on every run; peaks of ±1.5 with drive 4 push
        // the filter into its nonlinear range.
        std::mt19937 random(3);
        std::uniform_real_distribution<float> noise(-1.5f, 1.5f);
        std::vector<float> input(4096);
        for (auto& sample : input)
            sample = noise(random);

        // The reference processes in place, so expected starts as a copy of the input and ends as
        // the framework's output.
        std::vector<float> expected = input;
        std::vector<float> actual(input.size());
        const auto processReference = [&](std::size_t start, std::size_t length)
        {
            float* channels[] = { expected.data() + start };
            juce::dsp::AudioBlock<float> block(channels, 1, length);
            reference.process(juce::dsp::ProcessContextReplacing<float>(block));
        };
        const auto processStepped = [&](std::size_t start, std::size_t length)
        {
            for (std::size_t i = start; i < start + length; ++i)
                actual[i] = stepped.processNextSample(input[i]);
        };

        // A cutoff and resonance change mid-way exercises the smoothers.
        processReference(0, 1000);
        processStepped(0, 1000);
        for (auto* filter : { static_cast<juce::dsp::LadderFilter<float>*>(&stepped), &reference })
        {
            filter->setCutoffFrequencyHz(6000.0f);
            filter->setResonance(0.2f);
        }
        processReference(1000, 3096);
        processStepped(1000, 3096);

        // Vectors of floats are compared exactly, so any difference in smoothing or in the order
        // of per-sample work fails the test.
        EXPECT_EQ(actual, expected);
    }
}
