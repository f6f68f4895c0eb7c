#include "engine/SynthEngine.h"

#include "engine/OutputGuard.h"
#include "engine/VoiceLanes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float pi = 3.14159274f;
constexpr float semitoneLog = 0.0577622652f; // ln 2 / 12
constexpr float semitoneRatio = 1.05946314f; // 2^(1/12)
constexpr float shortestPeriod = 6.0f;       // samples: no oscillator runs above a sixth of the rate
constexpr float noteStartLevel = 0.0002f;
constexpr int neutralVelocity = 64;
constexpr int fixedVelocity = 80;
constexpr int maxSegmentLength = 32;
constexpr float cutoffSmoothing = 0.005f; // per control tick

float value(const Param::Values& values, Param::Index index) noexcept
{
    return values[static_cast<std::size_t>(index)];
}

int choice(const Param::Values& values, Param::Index index) noexcept
{
    return juce::roundToInt(value(values, index));
}

// Per-step factor of a one-pole segment whose rate is exp(5.5 - 0.075 * setting) per second.
float segmentCoef(float stepSeconds, float setting) noexcept
{
    return std::exp(-stepSeconds * std::exp(setting * -0.075f + 5.5f));
}

bool isFinitePositive(float x) noexcept
{
    return x > 0.0f && x <= std::numeric_limits<float>::max();
}

// Into 0..2 pi; anything non-finite becomes 0.
float wrapPhase(float phase) noexcept
{
    float wrapped = std::fmod(phase, twoPi);
    if (wrapped < 0.0f)
        wrapped += twoPi;
    return wrapped < twoPi ? wrapped : 0.0f;
}

juce::dsp::LadderFilterMode ladderMode(int filterType) noexcept
{
    switch (filterType)
    {
        case 1: return juce::dsp::LadderFilterMode::HPF24;
        case 2: return juce::dsp::LadderFilterMode::BPF24;
        default: return juce::dsp::LadderFilterMode::LPF24;
    }
}

float clampToUnit(float x) noexcept
{
    return std::fmin(std::fmax(x, 0.0f), 1.0f); // NaN becomes 0
}

void writeSilence(float* left, float* right, int numSamples) noexcept
{
    std::fill(left, left + numSamples, 0.0f);
    if (right != nullptr)
        std::fill(right, right + numSamples, 0.0f);
}
static_assert(LadderLanes::count == SynthEngine::numVoices && VoiceLanes::count == SynthEngine::numVoices);
static_assert(LadderLanes::maxLength == VoiceLanes::maxLength && VoiceLanes::maxLength >= maxSegmentLength);
} // namespace

SynthEngine::SynthEngine()
{
    applyParameters(Param::defaultValues(), sampleRate);
    setupFilters(false);
    reset(outputLevelGain(Param::table[Param::outputLevel].defaultValue));
    for (auto& voice : voices)
        voice.drive = drive;
}

float SynthEngine::outputLevelGain(float decibels) noexcept
{
    return decibels > -100.0f ? std::pow(10.0f, decibels * 0.05f) : 0.0f;
}

//==============================================================================
// Parameter refresh

void SynthEngine::applyParameters(const Param::Values& values, float hostSampleRate) noexcept
{
    using namespace Param;

    // Before the host has prepared the plug-in it may report no rate: keep the engine's.
    const float sr = isFinitePositive(hostSampleRate) ? hostSampleRate : sampleRate;
    const float T = 1.0f / sr;
    const float Tc = static_cast<float>(controlInterval) * T;

    outputGain.setTargetValue(outputLevelGain(value(values, outputLevel)));
    voiceCount = choice(values, polyMode) == 0 ? 1 : numVoices;

    const float velocity = value(values, filterVelocity);
    velocityOff = velocity < -90.0f;
    velocityAmount = velocityOff ? 0.0f : velocity * 0.0005f;

    lfoIncrement = std::exp(value(values, lfoRate) * 7.0f - 4.0f) * Tc * twoPi;
    glideMode = choice(values, Param::glideMode);
    const float rate = value(values, glideRate);
    glideCoef = rate < 2.0f ? 1.0f : 1.0f - std::exp(-Tc * std::exp(rate * -0.07f + 6.0f));
    glideBend = value(values, Param::glideBend);

    const float x = value(values, vibrato) / 200.0f;
    osc2Vibrato = 0.2f * x * x;
    bankVibrato = x < 0.0f ? 0.0f : osc2Vibrato; // the negative side is pulse-width modulation

    basePeriod =
        sr * std::exp((value(values, octave) * -12.0f - 36.3763008f - value(values, tuning) / 100.0f) * semitoneLog);
    osc2Ratio = std::pow(semitoneRatio, -0.01f * value(values, oscFine) - value(values, oscTune));
    osc2Mix = value(values, oscMix) / 100.0f;

    ampAttackCoef = segmentCoef(T, value(values, envAttack));
    ampDecayCoef = segmentCoef(T, value(values, envDecay));
    ampSustain = value(values, envSustain) / 100.0f;
    const float release = value(values, envRelease);
    ampReleaseCoef = release < 1.0f ? 0.75f : segmentCoef(T, release);

    const float n = value(values, noise) / 100.0f;
    noiseLevel = n * n * 0.03f;
    cutoffBase = value(values, filterFreq) * 0.08f - 1.5f;
    filterType = choice(values, Param::filterType);
    const float r = value(values, filterReso) / 100.0f;
    resonanceBase = std::exp(3.0f * r);
    const float y = value(values, filterLFO) / 100.0f;
    filterLfoAmount = 2.5f * y * y;

    filterAttackCoef = segmentCoef(Tc, value(values, filterAttack));
    filterDecayCoef = segmentCoef(Tc, value(values, filterDecay));
    const float s = value(values, filterSustain) / 100.0f;
    filterSustainLevel = s * s * 2.57f;
    filterReleaseCoef = segmentCoef(Tc, value(values, filterRelease));
    filterEnvAmount = value(values, filterEnv) * 0.06f;

    drive = value(values, driveAmount) / 10.0f;
    lfoShape = choice(values, lfoWaveform);
    noteGain = (1.5f - 0.5f * r) * 0.0008f * ((3.2f - osc2Mix) - 25.0f * noiseLevel);
}

//==============================================================================
// Notes

float SynthEngine::notePeriod(int note, int voiceIndex) const noexcept
{
    float period =
        std::exp(keyboardTuning.pitch(note) * -semitoneLog + static_cast<float>(voiceIndex) * 0.002f) * basePeriod;

    // A period that is no positive finite number (a runaway setting) would never fold.
    if (!isFinitePositive(period))
        period = shortestPeriod;

    // Notes too high for either oscillator group play octaves lower.
    while ((period < shortestPeriod || osc2Ratio * period < shortestPeriod) && isFinitePositive(period))
        period += period;
    return period;
}

float SynthEngine::cutoffKeyFactor(float period, int velocity) const noexcept
{
    return std::exp(static_cast<float>(velocity - neutralVelocity) * velocityAmount) * sampleRate / (period * pi);
}

void SynthEngine::noteOn(int note, int velocity, int channel) noexcept
{
    if (!keyboardTuning.isMapped(note))
        return;

    const int v = velocityOff ? fixedVelocity : velocity;
    const int noteChannel = expression.noteChannel(channel);
    if (voiceCount == 1 && voices[0].note > 0)
    {
        legatoNoteOn(note, v, noteChannel);
        return;
    }

    const int k = voiceCount == 1 ? 0 : pickVoice(note, noteChannel);
    startNote(voices[static_cast<std::size_t>(k)], k, note, v, noteChannel);
}

// A note already sounding is retriggered on its own voice; otherwise the quietest voice
// that is not attacking, the lower index winning ties, and voice 0 when all attack.
int SynthEngine::pickVoice(int note, int channel) const noexcept
{
    const auto notAttacking = [](const Voice& voice) { return voice.ampEnvelope.target < envelopeAttackTarget; };
    const auto playsNote = [note, channel](const Voice& voice)
    { return voice.note == note && voice.channel == channel; };

    if (playsNote(voices[0]))
        return 0;

    int best = 0;
    float bestScore =
        voices[0].ampEnvelope.level < 100.0f && notAttacking(voices[0]) ? voices[0].ampEnvelope.level : 100.0f;
    for (int j = 1; j < numVoices; ++j)
    {
        const Voice& voice = voices[static_cast<std::size_t>(j)];
        if (playsNote(voice))
            return j;
        if (bestScore > voice.ampEnvelope.level && notAttacking(voice))
        {
            best = j;
            bestScore = voice.ampEnvelope.level;
        }
    }
    return best;
}

// Semitones between the previous note's pitch and this one's when the glide applies, else 0.
float SynthEngine::glideDistance(int note) const noexcept
{
    if (lastNote <= 0)
        return 0.0f;

    const bool keyHeld = std::any_of(voices.begin(), voices.end(), [](const Voice& voice) { return voice.note > 0; });
    if (glideMode == 2 || (glideMode == 1 && keyHeld))
        return keyboardTuning.pitch(note) - keyboardTuning.pitch(lastNote);
    return 0.0f;
}

void SynthEngine::startNote(Voice& voice, int voiceIndex, int note, int velocity, int channel) noexcept
{
    const float period = notePeriod(note, voiceIndex);
    voice.targetPeriod = period;
    voice.period = std::max(shortestPeriod, period * std::pow(semitoneRatio, glideDistance(note) - glideBend));

    lastNote = note;
    voice.note = note;
    panVoice(voice, note);
    expression.noteStarted(note);
    takeNoteExpression(voice, channel);

    setBankAmplitude(voice.bank, static_cast<float>(velocity) * noteGain);
    voice.osc2.amplitude = meanAmplitude(voice.bank) * osc2Mix;
    voice.cutoffKeyFactor = cutoffKeyFactor(period, velocity);

    if (bankVibrato == 0.0f && osc2Vibrato > 0.0f)
        rephaseOsc2(voice);

    startEnvelope(voice.ampEnvelope, ampAttackCoef, ampDecayCoef, ampSustain, ampReleaseCoef);
    voice.ampEnvelope.level += noteStartLevel;
    startEnvelope(voice.filterEnvelope, filterAttackCoef, filterDecayCoef, filterSustainLevel, filterReleaseCoef);
    voice.filterEnvelope.level = noteStartLevel;
}

// On the pulse-width side of the vibrato, every note starts osc2 a fixed distance
// (set by its start period) behind the bank's mean phase, so that its pulse-width
// sweep starts from a known width.
void SynthEngine::rephaseOsc2(Voice& voice) noexcept
{
    const float offset = voice.period * pi / 6.0f;
    const float bankPhase = meanIncrement(voice.bank) > 0.0f ? meanPhase(voice.bank) : pi;
    voice.osc2.phase = wrapPhase(bankPhase - offset);
}

// Mono with a key down: the new note takes over voice 0 without a new attack and the
// earlier notes move one place down the stack in voices 1 to 7.
void SynthEngine::legatoNoteOn(int note, int velocity, int channel) noexcept
{
    pushMonoStack();
    moveMonoVoice(note, velocity, channel);
}

void SynthEngine::pushMonoStack() noexcept
{
    for (std::size_t k = numVoices - 1; k >= 1; --k)
    {
        releaseVoice(voices[k]);
        voices[k].note = voices[k - 1].note;
        voices[k].channel = voices[k - 1].channel;
    }
}

void SynthEngine::moveMonoVoice(int note, int velocity, int channel) noexcept
{
    Voice& voice = voices[0];
    const float period = notePeriod(note, 0);
    voice.targetPeriod = period;
    if (glideMode == 0)
        voice.period = period;
    voice.cutoffKeyFactor = cutoffKeyFactor(period, velocity);
    voice.ampEnvelope.level += noteStartLevel;
    voice.note = note;
    panVoice(voice, note);
    takeNoteExpression(voice, channel);
}

// A note takes its channel's expression at once: the bend at the next render call, the
// cutoff term without smoothing.
void SynthEngine::takeNoteExpression(Voice& voice, int channel) noexcept
{
    voice.channel = channel;
    voice.bendHeld = false;
    voice.noteCutoff = expression.hasNoteTerms() ? noteCutoffTarget(voice, lfoValue(lfoShape, lfoPhase)) : 0.0f;
}

float SynthEngine::noteCutoffTarget(const Voice& voice, float lfo) const noexcept
{
    return expression.noteCutoffTerm(voice.channel, voice.note, pressureLfoAmount, cutoffCCOffset, lfo);
}

void SynthEngine::noteOff(int note, int channel) noexcept
{
    const int noteChannel = expression.noteChannel(channel);
    // Notes held by the pedal are released whatever their channel.
    const auto playsNote = [note, noteChannel](const Voice& voice)
    { return voice.note == note && (note < 0 || voice.channel == noteChannel); };

    if (voiceCount == 1 && playsNote(voices[0]))
        fallBackToHeldNote();

    for (auto& voice : voices)
    {
        if (!playsNote(voice))
            continue;
        if (sustainPedal)
        {
            voice.note = -1;
        }
        else
        {
            releaseVoice(voice);
            voice.note = 0;
        }
    }
}

// Mono: voice 0 returns to the most recent earlier key still down, without a new attack.
// A key the tuning has since left unmapped stays silent.
void SynthEngine::fallBackToHeldNote() noexcept
{
    for (std::size_t j = 1; j < numVoices; ++j)
    {
        if (voices[j].note > 0 && keyboardTuning.isMapped(voices[j].note))
        {
            const int heldNote = voices[j].note;
            voices[j].note = 0;
            moveMonoVoice(heldNote, neutralVelocity, voices[j].channel);
            return;
        }
    }
}

//==============================================================================
// Controllers

void SynthEngine::controller(int number, int value, int channel) noexcept
{
    value = std::clamp(value, 0, 127);
    const MpeSettings former = expression.getSettings();
    switch (expression.controller(channel, number, value))
    {
        case NoteExpression::Use::ownNotes: return;
        case NoteExpression::Use::configured: followNewMpeSettings(former); break;
        case NoteExpression::Use::everyNote: break;
    }

    switch (number)
    {
        case 1: modWheelVibrato = static_cast<float>(value * value) * 0.000005f; break;
        case 64:
            sustainPedal = value >= 64;
            if (!sustainPedal)
                noteOff(-1);
            break;
        case 74:
        case 75: cutoffCCOffset = NoteExpression::cutoffOffset(number, value); break;
        default:
            if (number >= 120)
                allNotesOff();
            break;
    }

    if (number == resonanceCC)
        resonanceCCFactor = 154.0f / (154.0f - static_cast<float>(value));
}

void SynthEngine::allNotesOff() noexcept
{
    resetVoices();
    sustainPedal = false;
}

void SynthEngine::resetVoices() noexcept
{
    for (auto& voice : voices)
        resetVoice(voice);
    filters.reset();
}

void SynthEngine::channelPressure(int value, int channel) noexcept
{
    value = std::clamp(value, 0, 127);
    if (!expression.channelPressure(channel, value))
        pressureLfoAmount = NoteExpression::pressureAmount(value);
}

void SynthEngine::pitchBend(int value, int channel) noexcept
{
    value = std::clamp(value, -8192, 8191);
    if (!expression.pitchBend(channel, value))
        pitchBendFactor = std::exp(expression.masterBendExponent(value));
}

void SynthEngine::keyPressure(int note, int value) noexcept
{
    expression.keyPressure(note, std::clamp(value, 0, 127));
}

void SynthEngine::setMpeSettings(const MpeSettings& settings) noexcept
{
    const MpeSettings former = expression.getSettings();
    expression.setSettings(settings);
    followNewMpeSettings(former);
}

// Notes on member channels that the new settings end, and those already in their release,
// keep the bend they had: their channel's bends and ranges now belong to other notes.
void SynthEngine::followNewMpeSettings(const MpeSettings& former) noexcept
{
    const MpeSettings& settings = expression.getSettings();
    if (settings == former)
        return;

    const bool zonesMoved = !settings.sameZonesAs(former);
    for (auto& voice : voices)
    {
        if (voice.channel != MpeSettings::sharedChannel && !voice.bendHeld && (zonesMoved || voice.note == 0))
        {
            voice.pitchBendFactor = expression.memberBendFactor(voice.channel, former);
            voice.bendHeld = true;
        }
    }
    if (zonesMoved)
        releaseAllNotes();
}

// Every note into its release, the pedal's included, and known by its key alone.
void SynthEngine::releaseAllNotes() noexcept
{
    for (auto& voice : voices)
    {
        if (voice.note != 0)
            releaseVoice(voice);
        voice.note = 0;
        voice.channel = MpeSettings::sharedChannel;
        if (!expression.hasNoteTerms())
            voice.noteCutoff = 0.0f;
    }
}

//==============================================================================
// Reset and set-up

void SynthEngine::reset(float outputGainValue) noexcept
{
    resetVoices();
    expression.resetControllers();
    pitchBendFactor = 1.0f;
    sustainPedal = false;

    const double rampSteps = sampleRate > 0.0f ? std::floor(static_cast<double>(sampleRate) * 0.05) : 0.0;
    outputGain.reset(static_cast<int>(std::min(rampSteps, static_cast<double>(std::numeric_limits<int>::max()))));

    lfoCountdown = 0;
    lastNote = 0;
    lfoPhase = 0.0f;
    modWheelVibrato = 0.0f;
    resonanceCCFactor = 1.0f;
    pressureLfoAmount = 0.0f;
    cutoffCCOffset = 0.0f;
    if (smoothedCutoff < 0.005f)
        smoothedCutoff = 0.0f;

    outputGain.setCurrentAndTargetValue(outputGainValue);
}

void SynthEngine::setupFilters(bool resetFirst)
{
    if (resetFirst)
        filters.reset();
    filters.setMode(ladderMode(filterType));
    filters.prepare(sampleRate);
}

void SynthEngine::seedNoise(juce::int64 seed) noexcept
{
    noiseRandom.setSeed(seed);
    noiseState = 0.0f;
}

//==============================================================================
// Oscillator tuning, noise and modulation

void SynthEngine::retune(Voice& voice) noexcept
{
    tuneBank(voice.bank, voice.period * voice.pitchBendFactor);
    tuneOscillator(voice.osc2, meanPeriod(voice.bank) * osc2Ratio);
}

// The modulation wheel adds vibrato to both groups; the vibrato control's positive side
// moves both, its negative side only osc2.
void SynthEngine::setVibrato(Voice& voice, float lfo) noexcept
{
    setBankRatio(voice.bank, (bankVibrato + modWheelVibrato) * lfo + 1.0f);
    voice.osc2.ratio = (modWheelVibrato + osc2Vibrato) * lfo + 1.0f;
}

// Leaky-integrated white noise: a falling spectrum, shared by every voice. The uniform
// values are drawn first so that the integrator runs in registers.
void SynthEngine::nextNoise(float* noise, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        noise[i] = noiseRandom.nextFloat();

    float state = noiseState;
    for (int i = 0; i < numSamples; ++i)
    {
        state = (2.0f * noise[i] - 1.0f + state) * 0.998f;
        noise[i] = state * 0.054f * noiseLevel;
    }
    noiseState = state;
}

float SynthEngine::lfoValue(int shape, float phase) noexcept
{
    switch (shape)
    {
        case 1: return phase * 2.0f / twoPi - 1.0f;
        case 2: return phase < pi ? 1.0f : -1.0f;
        case 3: return (std::abs(phase * 2.0f / twoPi - 1.0f) - 0.5f) * 2.0f;
        default: return std::sin(phase);
    }
}

// The LFO's value at a tick moves the cutoff by its amount and the sounding voices'
// vibrato. With neither, a finite value, whatever it is, changes nothing: the amount is
// +0, so the cutoff term is +-0, and the cutoff's base, to which it is added, is never -0.
bool SynthEngine::lfoValueNeeded(bool voicesMaySound) const noexcept
{
    if (filterLfoAmount + pressureLfoAmount != 0.0f || !std::isfinite(lfoPhase + lfoIncrement))
        return true;
    return voicesMaySound && anyVoiceSounding();
}

// `offset`: the tick's sample in the render call.
float SynthEngine::advanceLfo(bool valueNeeded, int offset) noexcept
{
    if (lfoSync.isOn())
    {
        lfoPhase = lfoSync.phaseAtTick(offset, lfoPhase, controlInterval);
    }
    else
    {
        lfoPhase = lfoPhase + lfoIncrement;
        if (lfoPhase >= twoPi)
            lfoPhase -= twoPi;
    }
    return valueNeeded ? lfoValue(lfoShape, lfoPhase) : 0.0f;
}

float SynthEngine::filterCutoff(const Voice& voice) const noexcept
{
    const float cutoff =
        std::exp(voice.filterEnvelope.level * voice.filterEnvAmount + smoothedCutoff + voice.noteCutoff) *
        voice.cutoffKeyFactor / voice.pitchBendFactor;
    return std::fmin(std::fmax(cutoff, 30.0f), 20000.0f); // NaN becomes 30 Hz
}

float SynthEngine::filterResonance(const Voice& voice) noexcept
{
    return clampToUnit(voice.resonance / 30.0f);
}

// voicesMaySound is false when no voice sounded at the start of the render call, and so
// none can during it.
void SynthEngine::controlTick(bool voicesMaySound, int offset) noexcept
{
    lfoCountdown = controlInterval;
    const float lfo = advanceLfo(lfoValueNeeded(voicesMaySound), offset);

    if (activeFilterType != filterType)
    {
        activeFilterType = filterType;
        setupFilters(true);
    }

    const float cutoffTarget = (filterLfoAmount + pressureLfoAmount) * lfo + (cutoffBase + cutoffCCOffset);
    smoothedCutoff = smoothedCutoff + (cutoffTarget - smoothedCutoff) * cutoffSmoothing;

    for (std::size_t i = 0; voicesMaySound && i < numVoices; ++i)
        if (isActive(voices[i]))
            updateVoiceAtTick(i, lfo);
}

void SynthEngine::updateVoiceAtTick(std::size_t index, float lfo) noexcept
{
    Voice& voice = voices[index];
    const int lane = static_cast<int>(index);
    setVibrato(voice, lfo);
    voice.drive = drive;
    glideStep(voice);
    envelopeStep(voice.filterEnvelope);
    if (expression.hasNoteTerms())
        voice.noteCutoff = voice.noteCutoff + (noteCutoffTarget(voice, lfo) - voice.noteCutoff) * cutoffSmoothing;
    filters.setCutoffFrequencyHz(lane, filterCutoff(voice));
    filters.setResonance(lane, filterResonance(voice));
    filters.setDrive(lane, std::clamp(drive * 0.5f, 1.0f, 10.0f));
    retune(voice);
}

//==============================================================================
// Rendering

bool SynthEngine::anyVoiceSounding() const noexcept
{
    return std::any_of(voices.begin(), voices.end(), [](const Voice& voice) { return isActive(voice); });
}

bool SynthEngine::rendersSilence() const noexcept
{
    return !outputGain.isSmoothing() && !anyVoiceSounding();
}

void SynthEngine::render(float* left, float* right, int numSamples) noexcept
{
    if (rendersSilence())
    {
        // The control ticks run on: the LFO and the cutoff smoother keep their course.
        runStretches(numSamples, false, [](int, int) {});
        writeSilence(left, right, numSamples);
        return;
    }

    const std::uint32_t soundingAtStart = startRenderCall();
    runStretches(numSamples, soundingAtStart != 0,
                 [&](int start, int length)
                 { renderSegment(left + start, right != nullptr ? right + start : nullptr, length); });

    // With no voice sounding the output is silence, which the guard would leave as it is.
    if (soundingAtStart == 0)
        return;
    cleanUpSilentVoices(soundingAtStart);
    guardOutput(left, numSamples);
    if (right != nullptr)
        guardOutput(right, numSamples);
}

// Splits numSamples into stretches without control ticks, running each tick when it is
// due: render(start, length) for every stretch.
template <typename Render> void SynthEngine::runStretches(int numSamples, bool voicesMaySound, Render&& render) noexcept
{
    for (int done = 0; done < numSamples;)
    {
        if (lfoCountdown <= 1)
        {
            controlTick(voicesMaySound, done);
            ++lfoCountdown; // the tick's own sample is counted down below like any other
        }
        const int length = std::min({ numSamples - done, lfoCountdown - 1, maxSegmentLength });
        render(done, length);
        lfoCountdown -= length;
        done += length;
    }
}

// Brings the sounding voices up to date with the engine; returns them as a bit mask.
std::uint32_t SynthEngine::startRenderCall() noexcept
{
    std::uint32_t sounding = 0;
    for (std::size_t i = 0; i < numVoices; ++i)
    {
        Voice& voice = voices[i];
        if (!isActive(voice))
            continue;
        sounding |= 1u << i;
        if (!voice.bendHeld)
            voice.pitchBendFactor = voice.channel == MpeSettings::sharedChannel
                                        ? pitchBendFactor
                                        : expression.memberBendFactor(voice.channel);
        retune(voice);
        voice.glideCoef = glideCoef;
        voice.resonance = resonanceBase * resonanceCCFactor;
        voice.filterEnvAmount = filterEnvAmount;
    }
    return sounding;
}

// Renders a stretch without control ticks in stages: envelopes, noise, oscillators,
// filters, then each voice's output. The stages keep the order of every per-sample
// operation, so the result is that of running the voices sample by sample.
void SynthEngine::renderSegment(float* left, float* right, int numSamples) noexcept
{
    VoiceLanes::Voices sounding{}; // null: silent throughout
    bool anySounding = false;
    for (std::size_t k = 0; k < numVoices; ++k)
    {
        if (isActive(voices[k]))
        {
            sounding[k] = &voices[k];
            anySounding = true;
        }
    }

    if (!anySounding && !outputGain.isSmoothing())
    {
        // Silence times the steady gain, which is never negative: +0 throughout.
        writeSilence(left, right, numSamples);
        return;
    }

    std::array<float, maxSegmentLength> sumLeft{};
    std::array<float, maxSegmentLength> sumRight{};
    if (anySounding)
    {
        // Sample by sample, the voices side by side.
        VoiceLanes::Lengths lengths{};
        float levels[VoiceLanes::maxLength][numVoices]{};
        float signal[VoiceLanes::maxLength][numVoices]{};
        const int soundingSamples = VoiceLanes::stepAmpEnvelopes(sounding, lengths, levels, numSamples);

        // Noise is drawn only for the samples in which some voice sounds.
        std::array<float, maxSegmentLength> noise;
        nextNoise(noise.data(), soundingSamples);

        for (std::size_t k = 0; k < numVoices; ++k)
            if (sounding[k] != nullptr)
                renderOscillators(*sounding[k], noise.data(), &signal[0][k], numVoices, lengths[k]);
        filters.process(signal, lengths);
        VoiceLanes::sumOutputs(sounding, lengths, signal, levels, sumLeft.data(), sumRight.data(), numSamples);
    }

    writeOutput(sumLeft.data(), sumRight.data(), left, right, numSamples);
}

// Applies the output gain; a mono bus gets the average of the two sums.
void SynthEngine::writeOutput(const float* sumLeft, const float* sumRight, float* left, float* right,
                              int numSamples) noexcept
{
    if (right != nullptr)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float gain = outputGain.getNextValue();
            left[i] = sumLeft[i] * gain;
            right[i] = sumRight[i] * gain;
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float gain = outputGain.getNextValue();
            left[i] = (sumLeft[i] * gain + sumRight[i] * gain) * 0.5f;
        }
    }
}

// Voices that fell silent during the call stop costing time. Voices already silent at its
// start were cleaned up when they fell silent or were reset.
void SynthEngine::cleanUpSilentVoices(std::uint32_t soundingAtStart) noexcept
{
    for (std::size_t i = 0; i < numVoices; ++i)
    {
        if ((soundingAtStart & (1u << i)) != 0 && !isActive(voices[i]))
        {
            silenceVoice(voices[i]);
            filters.reset(static_cast<int>(i));
        }
    }
}
