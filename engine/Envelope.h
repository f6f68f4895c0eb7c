#pragma once

// A chain of one-pole segments: each step moves the level towards the target by the
// per-step factor coef. The attack aims at 2 and hands over to the decay as soon as
// the level passes 1; a release aims at 0.
struct Envelope
{
    float target = 0.0f;
    float attackCoef = 0.0f;
    float decayCoef = 0.0f;
    float sustain = 0.0f;
    float releaseCoef = 0.0f;
    float level = 0.0f;
    float coef = 0.0f;
};

inline constexpr float envelopeAttackTarget = 2.0f;

// One step. Target plus level above 3 means an attack (target 2) has passed 1.
inline void envelopeStep(Envelope& envelope) noexcept
{
    const float newLevel = (envelope.level - envelope.target) * envelope.coef + envelope.target;
    envelope.level = newLevel;
    if (envelope.target + newLevel > 3.0f)
    {
        envelope.coef = envelope.decayCoef;
        envelope.target = envelope.sustain;
    }
}

// Takes a note's settings and enters the attack stage; the level is left to the caller.
void startEnvelope(Envelope& envelope, float attackCoef, float decayCoef, float sustain, float releaseCoef) noexcept;

void releaseEnvelope(Envelope& envelope) noexcept;

// Target, level and factor to 0: silent and idle.
void silenceEnvelope(Envelope& envelope) noexcept;
