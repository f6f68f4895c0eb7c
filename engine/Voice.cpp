#include "engine/Voice.h"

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

void renderVoice(Voice& voice, const float* noise, float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples && isActive(voice); ++i)
    {
        const float mix = bankSample(voice.bank) - sawSample(voice.osc2) + noise[i];
        const float filtered = driveShaper(voice.filter.processNextSample(mix), voice.drive);
        envelopeStep(voice.ampEnvelope);
        const float out = filtered * voice.ampEnvelope.level;
        left[i] = left[i] + out * voice.panLeft;
        right[i] = right[i] + out * voice.panRight;
    }
}
