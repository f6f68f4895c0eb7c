/*
 * Enters envelope stages by setting the target and per-step factor that envelopeStep follows; only
 * silencing touches the level.
 */
#include "engine/Envelope.h"

void startEnvelope(Envelope& envelope, float attackCoef, float decayCoef, float sustain, float releaseCoef) noexcept
{
    envelope.attackCoef = attackCoef;
    envelope.decayCoef = decayCoef;
    envelope.sustain = sustain;
    envelope.releaseCoef = releaseCoef;
    envelope.target = envelopeAttackTarget;
    envelope.coef = attackCoef;
}

void releaseEnvelope(Envelope& envelope) noexcept
{
    envelope.target = 0.0f;
    envelope.coef = envelope.releaseCoef;
}

void silenceEnvelope(Envelope& envelope) noexcept
{
    envelope.target = 0.0f;
    // With coef 0, each later step lands exactly on the target of 0.
    envelope.level = 0.0f;
    envelope.coef = 0.0f;
}
