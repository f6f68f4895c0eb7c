#pragma once

// Keeps one channel of a rendered stretch finite and within -1..1: a stretch holding a
// non-finite sample or one beyond +-2 becomes silence; otherwise samples beyond +-1
// are clipped.
void guardOutput(float* samples, int numSamples) noexcept;
