#include "engine/VoiceLanes.h"

#include "engine/LaneVector.h"

#include <cstring>

namespace
{
using Lanes::Mask;
using Lanes::Vector;
constexpr int width = Lanes::width;
constexpr int groups = VoiceLanes::count / width;

// A field of the four voices of a group, 0 for a silent lane.
template <typename Field> Vector gather(const VoiceLanes::Voices& voices, int group, Field field) noexcept
{
    Vector vector{};
    for (int i = 0; i < width; ++i)
        if (const Voice* voice = voices[static_cast<std::size_t>(group * width + i)])
            vector[i] = field(*voice);
    return vector;
}

// The amplitude envelopes of a group's voices.
struct EnvelopeGroup
{
    Vector level, target, coef, decayCoef, sustain;
    Mask sounding;

    EnvelopeGroup(const VoiceLanes::Voices& voices, int group) noexcept
    {
        level = gather(voices, group, [](const Voice& v) { return v.ampEnvelope.level; });
        target = gather(voices, group, [](const Voice& v) { return v.ampEnvelope.target; });
        coef = gather(voices, group, [](const Voice& v) { return v.ampEnvelope.coef; });
        decayCoef = gather(voices, group, [](const Voice& v) { return v.ampEnvelope.decayCoef; });
        sustain = gather(voices, group, [](const Voice& v) { return v.ampEnvelope.sustain; });
        sounding = level > voiceActivityThreshold; // a silent lane's level is 0
    }

    // envelopeStep in the lanes still sounding. The hand-over to the decay is rare: the
    // stage fields change only at a step that makes it, so that the level alone carries
    // from one step to the next.
    void step() noexcept
    {
        const Vector newLevel = (level - target) * coef + target;
        level = sounding ? newLevel : level;
        const Mask attackDone = sounding & (target + newLevel > 3.0f);
        if (Lanes::any(attackDone))
        {
            coef = attackDone ? decayCoef : coef;
            target = attackDone ? sustain : target;
        }
    }

    void storeTo(const VoiceLanes::Voices& voices, int group) const noexcept
    {
        for (int i = 0; i < width; ++i)
        {
            if (Voice* voice = voices[static_cast<std::size_t>(group * width + i)])
            {
                voice->ampEnvelope.level = level[i];
                voice->ampEnvelope.target = target[i];
                voice->ampEnvelope.coef = coef[i];
            }
        }
    }
};

// Sums every row's lanes in lane order into sums[n], four rows at a time turned into
// columns; only the groups in `used` add. A lane that adds 0 changes no sum: the sums
// start at +0 and so are never -0.
void sumLanes(const VoiceLanes::Samples& terms, const bool (&used)[groups], float* sums, int numSamples) noexcept
{
    int n = 0;
    for (; n + width <= numSamples; n += width)
    {
        Vector sum{};
        for (int group = 0; group < groups; ++group)
        {
            if (!used[group])
                continue;
            Vector rows[width];
            for (int s = 0; s < width; ++s)
                rows[s] = Lanes::load(terms[n + s] + group * width);
            Lanes::transpose(rows);
            for (const Vector& lane : rows)
                sum += lane;
        }
        Lanes::store(sums + n, sum);
    }
    for (; n < numSamples; ++n)
    {
        float sum = 0.0f;
        for (int group = 0; group < groups; ++group)
            for (int i = 0; used[group] && i < width; ++i)
                sum += terms[n][group * width + i];
        sums[n] = sum;
    }
}

// The drive shaper: a soft boost whose strength grows with the drive and the signal level;
// a drive of 0 passes the signal unchanged.
Vector driveShaper(const Vector& y, const Vector& drive) noexcept
{
    const Vector m = drive * y * 0.01f;
    const Vector shaped = y + 3.0f * m / (m * m + 1.0f);
    return drive > 0.0f ? shaped : y;
}
} // namespace

int VoiceLanes::stepAmpEnvelopes(const Voices& voices, Lengths& lengths, Samples& levels, int numSamples) noexcept
{
    EnvelopeGroup group[groups]{ { voices, 0 }, { voices, 1 } };
    bool used[groups];
    for (int g = 0; g < groups; ++g)
        used[g] = Lanes::any(group[g].sounding);
    Mask length[groups]{};
    int n = 0;
    for (; n < numSamples; ++n)
    {
        bool anySounding = false;
        for (int g = 0; g < groups; ++g)
        {
            if (!used[g])
                continue;
            group[g].sounding &= group[g].level > voiceActivityThreshold;
            anySounding = anySounding || Lanes::any(group[g].sounding);
        }
        if (!anySounding)
            break;
        for (int g = 0; g < groups; ++g)
        {
            if (!used[g])
                continue;
            group[g].step();
            Lanes::store(levels[n] + g * width, group[g].level);
            length[g] = group[g].sounding ? n + 1 : length[g];
        }
    }
    for (int g = 0; g < groups; ++g)
    {
        group[g].storeTo(voices, g);
        std::memcpy(lengths.data() + g * width, &length[g], sizeof length[g]);
    }
    return n;
}

void VoiceLanes::sumOutputs(const Voices& voices, const Lengths& lengths, const Samples& filtered,
                            const Samples& levels, float* left, float* right, int numSamples) noexcept
{
    Samples leftTerms, rightTerms;
    bool used[groups];
    for (int g = 0; g < groups; ++g)
    {
        used[g] = false;
        for (int i = 0; i < width; ++i)
            used[g] = used[g] || lengths[static_cast<std::size_t>(g * width + i)] > 0;
        if (!used[g])
            continue;
        const Vector drive = gather(voices, g, [](const Voice& v) { return v.drive; });
        const Vector panLeft = gather(voices, g, [](const Voice& v) { return v.panLeft; });
        const Vector panRight = gather(voices, g, [](const Voice& v) { return v.panRight; });
        Mask length;
        std::memcpy(&length, lengths.data() + g * width, sizeof length);
        for (int n = 0; n < numSamples; ++n)
        {
            const Vector out =
                driveShaper(Lanes::load(filtered[n] + g * width), drive) * Lanes::load(levels[n] + g * width);
            const Mask sounding = n < length;
            Lanes::store(leftTerms[n] + g * width, Lanes::where(sounding, out * panLeft));
            Lanes::store(rightTerms[n] + g * width, Lanes::where(sounding, out * panRight));
        }
    }
    sumLanes(leftTerms, used, left, numSamples);
    sumLanes(rightTerms, used, right, numSamples);
}
