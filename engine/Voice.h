#pragma once

#include "engine/Envelope.h"
#include "engine/OscillatorBank.h"
#include "engine/VoiceFilter.h"

// One of the engine's eight voices. note: 0 free, -1 released while the sustain pedal
// holds it (still sounding), above 0 the MIDI note it plays.
struct Voice
{
    int note = 0;
    float period = 0.0f; // before pitch bend and vibrato; glides towards targetPeriod
    float panLeft = 0.707f;
    float panRight = 0.707f;
    float targetPeriod = 0.0f;
    float glideCoef = 1.0f;
    float cutoffKeyFactor = 0.0f;
    float resonance = 0.0f;
    float pitchBendFactor = 1.0f;
    float filterEnvAmount = 0.0f;
    float drive = 0.0f;
    OscillatorBank bank;
    Oscillator osc2;
    Envelope ampEnvelope;
    Envelope filterEnvelope;
    VoiceFilter filter;
};

inline constexpr float voiceActivityThreshold = 0.0001f;

// Only active voices are updated and rendered.
inline bool isActive(const Voice& voice) noexcept
{
    return voice.ampEnvelope.level > voiceActivityThreshold;
}

struct PanGains
{
    float left;
    float right;
};

// Key panning: notes above 60 lean right, below lean left, no further than 7.2 keys away.
PanGains panLaw(int note) noexcept;

void panVoice(Voice& voice, int note) noexcept;

// Both envelopes into their release stage.
void releaseVoice(Voice& voice) noexcept;

// Free, centred, oscillators at their initial phases, envelopes and filter cleared.
void resetVoice(Voice& voice) noexcept;

// A voice that has fallen silent: its amplitude envelope and filter are cleared, its
// note and filter envelope kept.
void silenceVoice(Voice& voice) noexcept;

// One control-rate step of the period towards the note's period.
void glideStep(Voice& voice) noexcept;

// A voice's sound over a stretch is made in stages, between which the engine steps the
// amplitude envelopes and runs the filters. First the oscillator mix: the bank's
// average minus osc2, plus the shared noise.
void renderOscillators(Voice& voice, const float* noise, float* out, int numSamples) noexcept;

// Drive shaper, amplitude level and key pan of the filtered signal, added to left and right.
void addVoiceOutput(const Voice& voice, const float* filtered, const float* levels, float* left, float* right,
                    int numSamples) noexcept;
