/*
 * Helpers shared by the engine tests: patch builds a parameter set from the defaults plus
 * overrides, makeEngine prepares a SynthEngine from those values, and render fills a stereo buffer
 * by calling the engine in fixed-size blocks.
 */
#pragma once

#include "engine/SynthEngine.h"
#include "tests/support/PitchMeasurement.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace EngineTest
{
using Setting = std::pair<Param::Index, float>;

// Later settings for the same index overwrite earlier ones, and every index not listed keeps its
// default.
inline Param::Values patch(const std::vector<Setting>& settings)
{
    auto values = Param::defaultValues();
    for (const auto& [index, value] : settings)
        values[static_cast<std::size_t>(index)] = value;
    return values;
}

// An engine prepared the way the processor prepares it: rate and filters, a reset, then
// the first block's parameter refresh. Noise is seeded so every render is reproducible.
inline std::unique_ptr<SynthEngine> makeEngine(const Param::Values& values = Param::defaultValues(),
                                               float rate = 48000.0f, juce::int64 seed = 1)
{
    auto engine = std::make_unique<SynthEngine>();
    engine->sampleRate = rate;
    engine->setupFilters(false);
    engine->seedNoise(seed);
    // The reset gets the gain derived from the same output level that applyParameters then sees,
    // so both start from one value.
    engine->reset(SynthEngine::outputLevelGain(values[Param::outputLevel]));
    engine->applyParameters(values, rate);
    return engine;
}

struct Stereo
{
    std::vector<float> left, right;
};

inline Stereo render(SynthEngine& engine, int numSamples, int blockSize = 256)
{
    Stereo out{ std::vector<float>(static_cast<std::size_t>(numSamples)),
                std::vector<float>(static_cast<std::size_t>(numSamples)) };
    for (int start = 0; start < numSamples; start += blockSize)
    {
        // The last call gets whatever is left: 1000 samples at 256 render as 256, 256, 256 and
        // 232.
        const int length = std::min(blockSize, numSamples - start);
        engine.render(out.left.data() + start, out.right.data() + start, length);
    }
    return out;
}

using PitchMeasurement::cents;
using PitchMeasurement::measureFrequency;
} // namespace EngineTest
