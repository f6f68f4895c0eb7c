#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// The voices' ladder filters side by side, one lane per voice, stepped together. Each
// lane computes exactly what juce::dsp::LadderFilter<float> computes for one channel
// when its process() steps a one-sample block: the cutoff and resonance smoothers
// advance, then the ladder runs with its drive saturation, read from the same tanh
// table. The operations keep the framework's order and vector arithmetic rounds each
// lane as the scalar operations do, so every lane's output is the framework's, bit for
// bit. (The engine is compiled without contracting a multiply and an add into one.)
class LadderLanes
{
public:
    static constexpr int count = 8;
    static constexpr int maxLength = 32; // samples per process() call

    LadderLanes();

    // As the framework's setMode, prepare (one channel) and reset, for every lane.
    void setMode(juce::dsp::LadderFilterMode newMode) noexcept;
    void prepare(float sampleRate) noexcept;
    void reset() noexcept;

    // As the framework's reset, setCutoffFrequencyHz, setResonance and setDrive, for one lane.
    void reset(int lane) noexcept;
    void setCutoffFrequencyHz(int lane, float newCutoff) noexcept;
    void setResonance(int lane, float newResonance) noexcept;
    void setDrive(int lane, float newDrive) noexcept;

    // Filters the first lengths[k] (at most maxLength) samples of every lane k in place,
    // sample n of lane k in signals[n][k]; a lane of length 0 keeps its state. Lanes run
    // in groups of four: in a group with a lane to step, every lane's samples up to the
    // group's longest length are read, and those beyond a lane's own length are
    // overwritten with values of no meaning.
    void process(float (&signals)[maxLength][count], const std::array<int, count>& lengths) noexcept;

private:
    // juce::SmoothedValue<float> (linear) for every lane.
    struct Smoothers
    {
        alignas(32) float current[count];
        alignas(32) float target[count];
        alignas(32) float step[count];
        alignas(32) int countdown[count];

        void setCurrentAndTargetValue(int lane, float value) noexcept;
        void setTargetValue(int lane, float value, int stepsToTarget) noexcept;
    };

    template <typename V> struct Shared;
    template <typename V> struct Group;
    template <typename V, int groups, bool partial>
    void run(const int* firstLanes, float (&signals)[maxLength][count], const int* lengths, int numSamples) noexcept;

    void setSampleRate(float sampleRate) noexcept;
    void updateCutoffFreq(int lane) noexcept;

    static constexpr int numStates = 5;
    static constexpr int tablePoints = 128;
    static constexpr float saturationLimit = 5.0f;

    alignas(32) float state[numStates][count];
    alignas(32) float drive[count];
    alignas(32) float drive2[count];
    alignas(32) float gain[count];
    alignas(32) float gain2[count];
    Smoothers cutoffTransform, scaledResonance;
    float cutoffFreqHz[count];

    std::array<float, numStates> A{};
    float comp = 0.0f;
    juce::dsp::LadderFilterMode mode = juce::dsp::LadderFilterMode::LPF24;
    float cutoffFreqScaler = 0.0f;
    int stepsToTarget = 0;

    // The saturation: tanh on -5..5 at tablePoints points, read with linear interpolation
    // as the framework's LookupTableTransform reads it.
    std::array<std::array<float, 2>, tablePoints> saturationPoints{};
    float saturationScaler = 0.0f, saturationOffset = 0.0f;
};
