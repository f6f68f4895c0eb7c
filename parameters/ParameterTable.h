#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The one table of Nubo's 29 parameters, in index order (the order of the preset
// records and of the engine's parameter values). Every other place that needs an
// identifier, a range, a default or a choice list expands this table.
//
// X(id, name, hostPosition, kind, start, end, interval, skew, symmetricSkew,
//   default, label, valueText, choices)
//
// hostPosition is the 1-based order in which hosts list the parameter; a choice
// parameter's default is its index and its choices are separated by '|'.
#define NUBO_PARAMETER_TABLE(X)                                                                                        \
    X(oscMix, "Osc Mix", 4, Float, 0.0f, 100.0f, 0.0f, 1.0f, false, 0.0f, "%", oscMix, "")                             \
    X(oscTune, "Osc Tune", 2, Float, -24.0f, 24.0f, 1.0f, 1.0f, false, -12.0f, "semi", standard, "")                   \
    X(oscFine, "Osc Fine", 3, Float, -50.0f, 50.0f, 0.1f, 0.3f, true, 0.0f, "cent", standard, "")                      \
    X(glideMode, "Glide Mode", 5, Choice, 0.0f, 2.0f, 1.0f, 1.0f, false, 0.0f, "", standard, "Off|Legato|Always")      \
    X(glideRate, "Glide Rate", 6, Float, 0.0f, 100.0f, 1.0f, 1.0f, false, 35.0f, "%", standard, "")                    \
    X(glideBend, "Glide Bend", 7, Float, -36.0f, 36.0f, 0.01f, 0.4f, true, 0.0f, "semi", glideBend, "")                \
    X(filterFreq, "Filter Freq", 8, Float, 0.0f, 100.0f, 0.1f, 1.0f, false, 100.0f, "%", standard, "")                 \
    X(filterReso, "Filter Reso", 9, Float, 0.0f, 100.0f, 1.0f, 1.0f, false, 15.0f, "%", standard, "")                  \
    X(filterEnv, "Filter Env", 10, Float, -100.0f, 100.0f, 0.1f, 1.0f, false, 50.0f, "%", standard, "")                \
    X(filterLFO, "Filter LFO", 11, Float, 0.0f, 100.0f, 1.0f, 1.0f, false, 0.0f, "%", standard, "")                    \
    X(filterVelocity, "Velocity", 12, Float, -100.0f, 100.0f, 1.0f, 1.0f, false, 0.0f, "%", velocity, "")              \
    X(filterAttack, "Filter Attack", 13, Float, 0.0f, 100.0f, 1.0f, 1.0f, false, 0.0f, "%", standard, "")              \
    X(filterDecay, "Filter Decay", 14, Float, 0.0f, 100.0f, 1.0f, 1.0f, false, 30.0f, "%", standard, "")               \
    X(filterSustain, "Filter Sustain", 15, Float, 0.0f, 100.0f, 1.0f, 1.0f, false, 0.0f, "%", standard, "")            \
    X(filterRelease, "Filter Release", 16, Float, 0.0f, 100.0f, 1.0f, 1.0f, false, 25.0f, "%", standard, "")           \
    X(envAttack, "Env Attack", 17, Float, 0.0f, 100.0f, 1.0f, 1.0f, false, 0.0f, "%", standard, "")                    \
    X(envDecay, "Env Decay", 18, Float, 0.0f, 100.0f, 1.0f, 1.0f, false, 50.0f, "%", standard, "")                     \
    X(envSustain, "Env Sustain", 19, Float, 0.0f, 100.0f, 1.0f, 1.0f, false, 100.0f, "%", standard, "")                \
    X(envRelease, "Env Release", 20, Float, 0.0f, 100.0f, 1.0f, 1.0f, false, 30.0f, "%", standard, "")                 \
    X(lfoRate, "LFO Rate", 21, Float, 0.0f, 1.0f, 0.0f, 1.0f, false, 0.81f, "Hz", lfoRate, "")                         \
    X(lfoWaveform, "LFO Waveforms", 22, Choice, 0.0f, 3.0f, 1.0f, 1.0f, false, 0.0f, "", standard,                     \
      "Sine|Saw|Square|Triangle")                                                                                      \
    X(vibrato, "Vibrato", 23, Float, -100.0f, 100.0f, 0.1f, 1.0f, false, 0.0f, "%", vibrato, "")                       \
    X(noise, "Noise", 24, Float, 0.0f, 100.0f, 1.0f, 1.0f, false, 0.0f, "%", standard, "")                             \
    X(octave, "Octave", 25, Float, -2.0f, 2.0f, 1.0f, 1.0f, false, 0.0f, "", standard, "")                             \
    X(tuning, "Tuning", 26, Float, -100.0f, 100.0f, 0.1f, 1.0f, false, 0.0f, "cent", standard, "")                     \
    X(outputLevel, "Output Level", 27, Float, -24.0f, 6.0f, 0.1f, 1.0f, false, 0.0f, "dB", standard, "")               \
    X(polyMode, "Polyphony", 1, Choice, 0.0f, 1.0f, 1.0f, 1.0f, false, 1.0f, "", standard, "Mono|Poly")                \
    X(driveAmount, "Drive", 28, Float, 0.0f, 100.0f, 0.1f, 1.0f, false, 0.0f, "%", standard, "")                       \
    X(filterType, "Filter Type", 29, Choice, 0.0f, 2.0f, 1.0f, 1.0f, false, 0.0f, "", standard, "LP|HP|BP")

namespace Param
{
// Parameter indices: positions in the table above.
enum Index : int
{
#define NUBO_PARAMETER_INDEX(id, ...) id,
    NUBO_PARAMETER_TABLE(NUBO_PARAMETER_INDEX)
#undef NUBO_PARAMETER_INDEX
        count
};

enum class Kind
{
    Float,
    Choice
};

// Which value-to-text function a float parameter shows; `standard` is the framework's.
enum class ValueText
{
    standard,
    oscMix,
    glideBend,
    velocity,
    lfoRate,
    vibrato
};

struct Spec
{
    const char* id;
    const char* name;
    int hostPosition;
    Kind kind;
    float start, end, interval, skew;
    bool symmetricSkew;
    float defaultValue;
    const char* label;
    ValueText valueText;
    const char* choices;
};

inline constexpr std::array<Spec, count> table{ {
#define NUBO_PARAMETER_SPEC(id, name, host, kind, start, end, interval, skew, symmetric, def, label, text, choices)    \
    { #id, name, host, Kind::kind, start, end, interval, skew, symmetric, def, label, ValueText::text, choices },
    NUBO_PARAMETER_TABLE(NUBO_PARAMETER_SPEC)
#undef NUBO_PARAMETER_SPEC
} };

// The index of the parameter with this identifier (exact case), or -1.
constexpr int indexOf(std::string_view id)
{
    for (int i = 0; i < count; ++i)
        if (id == table[static_cast<std::size_t>(i)].id)
            return i;
    return -1;
}

// Plain parameter values in index order: units of the range, a choice's index.
using Values = std::array<float, count>;

constexpr Values defaultValues()
{
    Values values{};
    for (int i = 0; i < count; ++i)
        values[static_cast<std::size_t>(i)] = table[static_cast<std::size_t>(i)].defaultValue;
    return values;
}
} // namespace Param
