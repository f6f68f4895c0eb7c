#pragma once

#include "engine/Envelope.h"
#include "engine/MpeSettings.h"
#include "engine/OscillatorBank.h"

// One of the engine's eight voices. note: 0 free, -1 released while the sustain pedal
// holds it (still sounding), above 0 the MIDI note it plays; channel: the MIDI channel
// that knows the note (NoteExpression). Its ladder filter is the engine's filter lane of
// the voice's index.
struct Voice
{
    int note = 0;
    int channel = MpeSettings::sharedChannel;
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
    float noteCutoff = 0.0f; // the note's own smoothed part of the cutoff exponent (NoteExpression)
    bool bendHeld = false;   // released before new MPE settings: pitchBendFactor stays as it was
    OscillatorBank bank;
    Oscillator osc2;
    Envelope ampEnvelope;
    Envelope filterEnvelope;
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

// Free, centred, oscillators at their initial phases, envelopes cleared.
void resetVoice(Voice& voice) noexcept;

// A voice that has fallen silent: its amplitude envelope is cleared, its note and filter
// envelope kept.
void silenceVoice(Voice& voice) noexcept;

// One control-rate step of the period towards the note's period.
void glideStep(Voice& voice) noexcept;

// A voice's sound over a stretch is made in stages, between which the engine steps the
// amplitude envelopes, runs the filters and adds the outputs (VoiceLanes). First the
// oscillator mix: the bank's average minus osc2, plus the shared noise; sample i goes to
// out[i * stride].
void renderOscillators(Voice& voice, const float* noise, float* out, std::size_t stride, int numSamples) noexcept;
