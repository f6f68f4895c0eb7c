#pragma once

// No playing takes a sample this far: the loudest any sound gets, eight voices at velocity
// 127 with drive and resonance at full and the output at +6 dB, is about 12. A sample
// beyond it comes from a runaway, not from playing hard.
constexpr float outputGuardRunaway = 64.0f;

// Keeps one channel of a rendered stretch finite and within -1..1: a stretch holding a
// non-finite sample or a runaway one (beyond +-outputGuardRunaway) becomes silence;
// otherwise samples beyond +-1 are clipped.
void guardOutput(float* samples, int numSamples) noexcept;
