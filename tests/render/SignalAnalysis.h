#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Measurements on rendered audio, for checking what a render plays.

// The average of the channels.
std::vector<float> mixToMono(const juce::AudioBuffer<float>& audio);

// Times (seconds) where the short-term level rises above -34 dBFS after a quiet
// stretch below -54 dBFS: the starts of notes separated by silence.
std::vector<double> findOnsets(const std::vector<float>& mono, double sampleRate);

// The fundamental frequency (Hz) of a steady stretch, from its autocorrelation:
// the shortest lag whose correlation comes close to the best one, refined between
// samples. Searches 40 Hz to 2 kHz.
double estimatePitch(const std::vector<float>& mono, double startSeconds, double lengthSeconds, double sampleRate);

// The distance between two frequencies in cents.
double centsBetween(double frequency, double reference);

// A stretch of samples [start, start + length).
struct SampleStretch
{
    size_t start, length;
};

// The dropouts of one channel: stretches of at least 1 ms below -80 dBFS with a loud
// sample (-20 dBFS or more) within 10 ms on either side. A sound that fades or ends
// goes quiet gradually; a dropout cuts it off and lets it back in.
std::vector<SampleStretch> findDropouts(const float* channel, size_t count, double sampleRate);

// Sample-accurate starts of notes separated by silence (seconds): after at least 10 ms
// below -70 dBFS, the first sample at or above it, where the sound reaches -40 dBFS
// within 5 ms.
std::vector<double> findNoteStarts(const std::vector<float>& mono, double sampleRate);

// How bright the sound is over time: at every multiple of `hopSeconds`, the level (dB) of the
// signal's first difference, which weighs each partial by its frequency, in a window of
// `windowSeconds` centred there (cut at the ends). A window of whole periods of a steady
// note keeps the note's own waveform out of the curve.
std::vector<double> brightnessCurve(const std::vector<float>& mono, double sampleRate, double windowSeconds,
                                    double hopSeconds);
