#pragma once

#include "engine/Voice.h"

#include <array>

// The per-sample stages around the oscillators and filters, for the engine's voices side
// by side: one lane per voice, four lanes to a vector, sample n of lane k in [n][k]. Every
// lane runs the arithmetic a voice runs on its own, in the same order, so the samples are
// the same. A null voice is a silent lane.
namespace VoiceLanes
{
inline constexpr int count = 8;
inline constexpr int maxLength = 32; // samples per call

using Voices = std::array<Voice*, count>;
using Lengths = std::array<int, count>;
using Samples = float[maxLength][count];

// Steps the amplitude envelopes of the voices; a voice stops at the first sample at which
// it is silent. levels gets every level after its step, lengths the samples each voice
// sounds. Returns the number of samples in which any voice sounds.
int stepAmpEnvelopes(const Voices& voices, Lengths& lengths, Samples& levels, int numSamples) noexcept;

// Each voice's filtered signal through its drive shaper, times its amplitude level, panned
// and summed voice by voice in index order into left and right (assigned, numSamples of
// them).
void sumOutputs(const Voices& voices, const Lengths& lengths, const Samples& filtered, const Samples& levels,
                float* left, float* right, int numSamples) noexcept;
} // namespace VoiceLanes
