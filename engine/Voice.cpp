/*
 * Voice helpers for key panning, envelope release, reset and glide, and the oscillator render.
 * renderOscillators copies the bank and osc2 into lanes, mixes four samples per step and then
 * single samples for the rest, and writes the phases back into the voice.
 */
#include "engine/Voice.h"

#include "engine/OscillatorLanes.h"

#include <algorithm>
#include <cmath>

PanGains panLaw(int note) noexcept
{
    constexpr float quarterPi = 0.785398185f;
    // d is clamped to ±0.3, which is 7.2 keys from note 60. For note 72, d = 12/24 = 0.5, clamped
    // to 0.3.
    const float d = std::clamp(static_cast<float>(note - 60) / 24.0f, -0.3f, 0.3f);
    // For d = 0.3: a = sin(0.7·π/4) ≈ 0.5225 and b = sin(1.3·π/4) ≈ 0.8526. At d = 0 both are
    // about 0.7071, which matches resetVoice's centred 0.707.
    const float a = std::sin((1.0f - d) * quarterPi);
    const float b = std::sin((1.0f + d) * quarterPi);
    const float mid = (a + b) * 0.5f;
    // The side factor 0.625 widens the spread beyond a and b. For d = 0.3: mid ≈ 0.6876 and side ≈
    // 0.2063, so left ≈ 0.4813 and right ≈ 0.8939.
    const float side = (b - a) * 0.625f;
    return { mid - side, mid + side };
}

void panVoice(Voice& voice, int note) noexcept
{
    const PanGains gains = panLaw(note);
    voice.panLeft = gains.left;
    voice.panRight = gains.right;
}

void releaseVoice(Voice& voice) noexcept
{
    releaseEnvelope(voice.ampEnvelope);
    releaseEnvelope(voice.filterEnvelope);
}

void resetVoice(Voice& voice) noexcept
{
    voice.note = 0;
    voice.noteCutoff = 0.0f;
    voice.panLeft = 0.707f;
    voice.panRight = 0.707f;
    resetBank(voice.bank);
    resetOscillator(voice.osc2);
    silenceEnvelope(voice.ampEnvelope);
    silenceEnvelope(voice.filterEnvelope);
}

void silenceVoice(Voice& voice) noexcept
{
    silenceEnvelope(voice.ampEnvelope);
}

void glideStep(Voice& voice) noexcept
{
    // One-pole step towards the target. A coef of 1 lands on the target at once; with 0.5, a
    // period going from 200 to 100 passes 150, then 125.
    voice.period = voice.period + (voice.targetPeriod - voice.period) * voice.glideCoef;
}

namespace
{
using Vector = OscillatorLanes::Vector;

// The mix of one sample: the bank's average minus osc2, plus the noise.
float mixSample(const float (&saws)[OscillatorLanes::count], float noise) noexcept
{
    float bankSum = 0.0f;
    for (std::size_t k = 0; k < OscillatorBank::size; ++k)
        bankSum += saws[k];
    // 0.142857149 is 1/7 as a float. osc2's saw is subtracted, not added.
    return bankSum * 0.142857149f - saws[OscillatorLanes::osc2Lane] + noise;
}

// Four samples' mixes at once: the saws of four samples turned so that each vector holds
// one oscillator over the four samples, then summed oscillator by oscillator, so every
// sample's sum runs in the order mixSample's does.
Vector mixFourSamples(OscillatorLanes& lanes, const float* noise) noexcept
{
    constexpr int samples = 4;
    static_assert(OscillatorLanes::width == samples && OscillatorLanes::vectors == 2);
    Vector low[samples], high[samples]; // oscillators 0 to 3, and 4 to 6 with osc2
    for (int s = 0; s < samples; ++s)
    {
        Vector saws[OscillatorLanes::vectors];
        sawSample(lanes, saws);
        low[s] = saws[0];
        high[s] = saws[1];
    }
    // After the transpose, low[k] and high[k] each hold one oscillator across the four samples, so
    // the sums below run per oscillator.
    Lanes::transpose(low);
    Lanes::transpose(high);

    Vector bankSum{};
    for (const Vector& oscillator : low)
        bankSum += oscillator;
    // high[0..] continue the bank after its first four oscillators; osc2 sits in high at osc2Lane
    // minus four.
    for (int k = 0; k < OscillatorBank::size - samples; ++k)
        bankSum += high[k];
    return bankSum * 0.142857149f - high[OscillatorLanes::osc2Lane - samples] + Lanes::load(noise);
}
} // namespace

void renderOscillators(Voice& voice, const float* noise, float* out, std::size_t stride, int numSamples) noexcept
{
    OscillatorLanes lanes = gatherLanes(voice.bank, voice.osc2);
    int i = 0;
    // Four samples per step, then the remainder singly. Both paths sum in the same order, so a
    // sample does not depend on where the split falls.
    for (; i + 4 <= numSamples; i += 4)
    {
        const Vector mix = mixFourSamples(lanes, noise + i);
        for (int s = 0; s < 4; ++s)
            out[static_cast<std::size_t>(i + s) * stride] = mix[s];
    }
    for (; i < numSamples; ++i)
    {
        float saws[OscillatorLanes::count];
        sawSample(lanes, saws);
        out[static_cast<std::size_t>(i) * stride] = mixSample(saws, noise[i]);
    }
    // The phases advanced in the lane copy are written back, so the next call continues the
    // waveforms.
    storePhases(lanes, voice.bank, voice.osc2);
}
