#pragma once

#include "engine/KeyboardTuning.h"
#include "engine/LadderLanes.h"
#include "engine/LfoSync.h"
#include "engine/NoteExpression.h"
#include "engine/Voice.h"
#include "parameters/ParameterTable.h"

#include <array>
#include <cstdint>

// The sound engine: eight voices, the shared LFO and noise, controller state and the
// output stage. Plain class, audio thread only. Its fields are the engine's records:
// public so that the processor can set the sample rate and tests can read the state.
class SynthEngine
{
public:
    static constexpr int numVoices = 8;

    SynthEngine();

    // Recomputes every derived setting from plain parameter values.
    void applyParameters(const Param::Values& values, float hostSampleRate) noexcept;

    // Channels are 0 to 15; outside the MPE zones the channel does not matter.
    void noteOn(int note, int velocity, int channel = 0) noexcept;
    // note -1 releases every voice held by the sustain pedal, whatever its channel.
    void noteOff(int note, int channel = 0) noexcept;
    void controller(int number, int value, int channel = 0) noexcept;
    void channelPressure(int value, int channel = 0) noexcept;
    void pitchBend(int value, int channel = 0) noexcept;
    void keyPressure(int note, int value) noexcept;

    // New zones let go of every note (a note's channel may change its meaning); notes they
    // release, and notes already in their release, keep the bend they had.
    void setMpeSettings(const MpeSettings& settings) noexcept;

    // Resets voices and controller state; the output gain snaps to outputGainValue.
    void reset(float outputGainValue) noexcept;
    void setupFilters(bool resetFirst);

    // Renders numSamples samples, assigning (not adding); right may be null (mono).
    void render(float* left, float* right, int numSamples) noexcept;

    // No voice sounds and the output gain is steady: until a note or a parameter refresh,
    // render() writes +0 throughout.
    bool rendersSilence() const noexcept;

    // Makes the noise, and with it every render, reproducible.
    void seedNoise(juce::int64 seed) noexcept;

    // The outputLevel parameter (decibels) as a gain; -100 dB and below is silence.
    static float outputLevelGain(float decibels) noexcept;

    // The cutoff (Hz) and resonance (0..1) the next control tick hands to a voice's filter.
    float filterCutoff(const Voice& voice) const noexcept;
    static float filterResonance(const Voice& voice) noexcept;

    // The LFO's value at a phase (radians, 0..2 pi) for an lfoWaveform index.
    static float lfoValue(int shape, float phase) noexcept;

    float osc2Ratio = 1.0f;
    float basePeriod = 0.0f;
    float osc2Mix = 0.0f;
    float noiseLevel = 0.0f;
    float noteGain = 0.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGain;
    float ampAttackCoef = 0.0f;
    float ampDecayCoef = 0.0f;
    float ampSustain = 0.0f;
    float ampReleaseCoef = 0.0f;
    int voiceCount = numVoices;
    float velocityAmount = 0.0f;
    bool velocityOff = false;
    int controlInterval = 32;
    float lfoIncrement = 0.0f;
    float bankVibrato = 0.0f;
    float osc2Vibrato = 0.0f;
    int glideMode = 0;
    float glideCoef = 1.0f;
    float glideBend = 0.0f;
    float cutoffBase = 0.0f;
    float resonanceBase = 1.0f;
    float filterLfoAmount = 0.0f;
    int filterType = 0;
    float drive = 0.0f;
    int lfoShape = 0;
    float filterAttackCoef = 0.0f;
    float filterDecayCoef = 0.0f;
    float filterSustainLevel = 0.0f;
    float filterReleaseCoef = 0.0f;
    float filterEnvAmount = 0.0f;
    std::uint8_t resonanceCC = 71;
    int lfoCountdown = 0;
    float lfoPhase = 0.0f;
    LfoSync lfoSync; // while on, the song sets the LFO's phase instead of lfoIncrement
    float modWheelVibrato = 0.0f;
    float resonanceCCFactor = 1.0f;
    float pressureLfoAmount = 0.0f;
    float cutoffCCOffset = 0.0f;
    float smoothedCutoff = 0.0f;
    float pitchBendFactor = 1.0f;
    float sampleRate = 44100.0f;
    std::array<Voice, numVoices> voices;
    LadderLanes filters; // lane i is voice i's ladder filter
    juce::Random noiseRandom;
    float noiseState = 0.0f;
    bool sustainPedal = false;
    int lastNote = 0;
    int activeFilterType = -1; // matches no filter type: the first control tick sets the filters up
    KeyboardTuning keyboardTuning = KeyboardTuning::standard(); // where notes get their pitch; unmapped keys are silent
    NoteExpression expression;

private:
    float notePeriod(int note, int voiceIndex) const noexcept;
    int pickVoice(int note, int channel) const noexcept;
    float glideDistance(int note) const noexcept;
    float cutoffKeyFactor(float period, int velocity) const noexcept;
    void startNote(Voice& voice, int voiceIndex, int note, int velocity, int channel) noexcept;
    void legatoNoteOn(int note, int velocity, int channel) noexcept;
    void pushMonoStack() noexcept;
    void fallBackToHeldNote() noexcept;
    void moveMonoVoice(int note, int velocity, int channel) noexcept;
    void takeNoteExpression(Voice& voice, int channel) noexcept;
    float noteCutoffTarget(const Voice& voice, float lfo) const noexcept;
    void followNewMpeSettings(const MpeSettings& former) noexcept;
    void releaseAllNotes() noexcept;
    void rephaseOsc2(Voice& voice) noexcept;
    void allNotesOff() noexcept;

    void retune(Voice& voice) noexcept;
    void setVibrato(Voice& voice, float lfo) noexcept;
    void nextNoise(float* noise, int numSamples) noexcept;
    bool anyVoiceSounding() const noexcept;
    bool lfoValueNeeded(bool voicesMaySound) const noexcept;
    float advanceLfo(bool valueNeeded, int offset) noexcept;
    void controlTick(bool voicesMaySound, int offset) noexcept;
    void updateVoiceAtTick(std::size_t index, float lfo) noexcept;
    void resetVoices() noexcept;
    template <typename Render> void runStretches(int numSamples, bool voicesMaySound, Render&& render) noexcept;
    std::uint32_t startRenderCall() noexcept;
    void renderSegment(float* left, float* right, int numSamples) noexcept;
    void writeOutput(const float* sumLeft, const float* sumRight, float* left, float* right, int numSamples) noexcept;
    void cleanUpSilentVoices(std::uint32_t soundingAtStart) noexcept;
};
