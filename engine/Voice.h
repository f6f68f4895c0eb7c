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

// Key panning: notes above 60 lean right, below lean left, limited to +-8 keys.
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

// Adds numSamples samples of the voice (oscillators plus the shared noise, filter,
// drive shaper, amplitude envelope, key pan) to left and right, stopping early if it
// falls silent.
void renderVoice(Voice& voice, const float* noise, float* left, float* right, int numSamples) noexcept;
