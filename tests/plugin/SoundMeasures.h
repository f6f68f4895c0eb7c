#pragma once

#include "parameters/ParameterTable.h"

#include <vector>

// Plays a sound's values through the engine, as the processor would, and measures what
// comes out: levels, the level's course over time and the spectrum.
namespace SoundMeasures
{
constexpr double sampleRate = 48000.0;

struct Note
{
    double start, length; // seconds
    int key, velocity;
};

struct Phrase
{
    std::vector<Note> notes;
    double seconds; // rendered length, the notes' tails included
};

struct Render
{
    std::vector<float> left, right, mono;
};

// Plays a phrase on a fresh engine with these values, a quarter second after they are set.
Render play(const Param::Values& values, const Phrase& phrase);

double decibels(double amplitude);

// The largest magnitude of either channel, in dBFS.
double peakDb(const Render& render);

// The RMS of the mono mix over [start, end) seconds, in dBFS.
double rmsDb(const std::vector<float>& mono, double start, double end);

// The mean of the mono mix.
double mean(const std::vector<float>& mono);

// Whether every sample is finite and either zero or a normal number.
bool allSamplesNormal(const Render& render);

// The level course: the RMS (dBFS) of consecutive frames of `frameSeconds`.
std::vector<double> levelCourse(const std::vector<float>& mono, double frameSeconds);

// The share of the power between lowHz and highHz in the stretch [start, end) seconds.
double powerShare(const std::vector<float>& mono, double start, double end, double lowHz, double highHz);

// The spectral centroid (Hz) of each frame of `frameSeconds` in [start, end) seconds.
std::vector<double> centroids(const std::vector<float>& mono, double start, double end, double frameSeconds);

// A coarse spectrogram for telling sounds apart: per frame of 0.1 s, the power in
// third-octave bands from 40 Hz to 16 kHz, in decibels relative to the whole render's
// power and floored 60 dB below it.
std::vector<double> spectrogram(const std::vector<float>& mono);

// The RMS difference (dB) of two spectrograms.
double distance(const std::vector<double>& a, const std::vector<double>& b);
} // namespace SoundMeasures
