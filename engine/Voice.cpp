#include "engine/Voice.h"

#include "engine/OscillatorLanes.h"

#include <algorithm>
#include <cmath>

PanGains panLaw(int note) noexcept
{
    constexpr float quarterPi = 0.785398185f;
    const float d = std::clamp(static_cast<float>(note - 60) / 24.0f, -0.3f, 0.3f);
    const float a = std::sin((1.0f - d) * quarterPi);
    const float b = std::sin((1.0f + d) * quarterPi);
    const float mid = (a + b) * 0.5f;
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
    voice.panLeft = 0.707f;
    voice.panRight = 0.707f;
    resetBank(voice.bank);
    resetOscillator(voice.osc2);
    silenceEnvelope(voice.ampEnvelope);
    voice.filter.reset();
    silenceEnvelope(voice.filterEnvelope);
}

void silenceVoice(Voice& voice) noexcept
{
    silenceEnvelope(voice.ampEnvelope);
    voice.filter.reset();
}

void glideStep(Voice& voice) noexcept
{
    voice.period = voice.period + (voice.targetPeriod - voice.period) * voice.glideCoef;
}

namespace
{
// Soft boost whose strength grows with the drive and the signal level.
float driveShaper(float y, float drive) noexcept
{
    if (!(drive > 0.0f))
        return y;
    const float m = drive * y * 0.01f;
    return y + 3.0f * m / (m * m + 1.0f);
}
} // namespace

void renderOscillators(Voice& voice, const float* noise, float* out, int numSamples) noexcept
{
    OscillatorLanes lanes = gatherLanes(voice.bank, voice.osc2);
    float saws[OscillatorLanes::count];
    for (int i = 0; i < numSamples; ++i)
    {
        sawSample(lanes, saws);
        float bankSum = 0.0f;
        for (std::size_t k = 0; k < OscillatorBank::size; ++k)
            bankSum += saws[k];
        out[i] = bankSum * 0.142857149f - saws[OscillatorLanes::osc2Lane] + noise[i];
    }
    storePhases(lanes, voice.bank, voice.osc2);
}

void addVoiceOutput(const Voice& voice, const float* filtered, const float* levels, float* left, float* right,
                    int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float out = driveShaper(filtered[i], voice.drive) * levels[i];
        left[i] = left[i] + out * voice.panLeft;
        right[i] = right[i] + out * voice.panRight;
    }
}
