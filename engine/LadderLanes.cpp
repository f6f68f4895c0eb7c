#include "engine/LadderLanes.h"

#include "engine/LaneVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace
{
using Mode = juce::dsp::LadderFilterMode;

constexpr int groupWidth = Lanes::width;
using Float = Lanes::Vector;
using Int = Lanes::Mask;
using Lanes::load;
using Lanes::store;
} // namespace

LadderLanes::LadderLanes()
{
    // The framework's tanh table for -5..5 (its last point repeated as a guard), each point
    // kept with the next one.
    saturationScaler = static_cast<float>(tablePoints - 1) / (saturationLimit - -saturationLimit);
    saturationOffset = saturationLimit * saturationScaler;
    std::array<float, tablePoints + 1> table;
    for (int i = 0; i < tablePoints; ++i)
    {
        const float x = juce::jmap(static_cast<float>(i), 0.0f, static_cast<float>(tablePoints - 1), -saturationLimit,
                                   saturationLimit);
        table[static_cast<std::size_t>(i)] = std::tanh(juce::jlimit(-saturationLimit, saturationLimit, x));
    }
    table[tablePoints] = table[tablePoints - 1];
    for (std::size_t i = 0; i < tablePoints; ++i)
        saturationPoints[i] = { table[i], table[i + 1] };

    // The framework's constructor.
    std::fill(std::begin(cutoffFreqHz), std::end(cutoffFreqHz), 200.0f);
    for (auto* smoothers : { &cutoffTransform, &scaledResonance })
        for (int lane = 0; lane < count; ++lane)
            smoothers->setCurrentAndTargetValue(lane, 0.0f);
    setSampleRate(1000.0f);
    for (int lane = 0; lane < count; ++lane)
    {
        setResonance(lane, 0.0f);
        drive[lane] = 0.0f; // below the filter's minimum: the next line sets it
        setDrive(lane, 1.2f);
    }
    setMode(Mode::LPF12);
}

void LadderLanes::Smoothers::setCurrentAndTargetValue(int lane, float value) noexcept
{
    current[lane] = value;
    target[lane] = value;
    countdown[lane] = 0;
}

void LadderLanes::Smoothers::setTargetValue(int lane, float value, int steps) noexcept
{
    if (value == target[lane])
        return;
    if (steps <= 0)
    {
        setCurrentAndTargetValue(lane, value);
        return;
    }
    target[lane] = value;
    countdown[lane] = steps;
    step[lane] = (target[lane] - current[lane]) / static_cast<float>(steps);
}

void LadderLanes::setMode(Mode newMode) noexcept
{
    if (newMode == mode)
        return;

    switch (newMode)
    {
        case Mode::LPF12:
            A = { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
            comp = 0.5f;
            break;
        case Mode::HPF12:
            A = { 1.0f, -2.0f, 1.0f, 0.0f, 0.0f };
            comp = 0.0f;
            break;
        case Mode::BPF12:
            A = { 0.0f, 0.0f, -1.0f, 1.0f, 0.0f };
            comp = 0.5f;
            break;
        case Mode::LPF24:
            A = { 0.0f, 0.0f, 0.0f, 0.0f, 1.0f };
            comp = 0.5f;
            break;
        case Mode::HPF24:
            A = { 1.0f, -4.0f, 6.0f, -4.0f, 1.0f };
            comp = 0.0f;
            break;
        case Mode::BPF24:
            A = { 0.0f, 0.0f, 1.0f, -2.0f, 1.0f };
            comp = 0.5f;
            break;
        default: break;
    }
    constexpr float outputGain = 1.2f;
    for (auto& a : A)
        a *= outputGain;

    mode = newMode;
    reset();
}

void LadderLanes::prepare(float sampleRate) noexcept
{
    setSampleRate(sampleRate);
    reset();
}

void LadderLanes::setSampleRate(float sampleRate) noexcept
{
    cutoffFreqScaler = static_cast<float>(-2.0 * juce::MathConstants<double>::pi) / sampleRate;

    constexpr float smootherRampTimeSec = 0.05f;
    stepsToTarget = static_cast<int>(std::floor(static_cast<double>(smootherRampTimeSec) * sampleRate));
    for (int lane = 0; lane < count; ++lane)
    {
        cutoffTransform.setCurrentAndTargetValue(lane, cutoffTransform.target[lane]);
        scaledResonance.setCurrentAndTargetValue(lane, scaledResonance.target[lane]);
        updateCutoffFreq(lane);
    }
}

void LadderLanes::reset() noexcept
{
    for (int lane = 0; lane < count; ++lane)
        reset(lane);
}

void LadderLanes::reset(int lane) noexcept
{
    for (auto& stage : state)
        stage[lane] = 0.0f;
    cutoffTransform.setCurrentAndTargetValue(lane, cutoffTransform.target[lane]);
    scaledResonance.setCurrentAndTargetValue(lane, scaledResonance.target[lane]);
}

void LadderLanes::setCutoffFrequencyHz(int lane, float newCutoff) noexcept
{
    cutoffFreqHz[lane] = newCutoff;
    updateCutoffFreq(lane);
}

void LadderLanes::updateCutoffFreq(int lane) noexcept
{
    cutoffTransform.setTargetValue(lane, std::exp(cutoffFreqHz[lane] * cutoffFreqScaler), stepsToTarget);
}

void LadderLanes::setResonance(int lane, float newResonance) noexcept
{
    scaledResonance.setTargetValue(lane, juce::jmap(newResonance, 0.1f, 1.0f), stepsToTarget);
}

// The gains follow from the drive alone, with two powers: an unchanged drive is not set again.
void LadderLanes::setDrive(int lane, float newDrive) noexcept
{
    if (newDrive == drive[lane])
        return;
    drive[lane] = newDrive;
    gain[lane] = std::pow(newDrive, -2.642f) * 0.6103f + 0.3903f;
    drive2[lane] = newDrive * 0.04f + 0.96f;
    gain2[lane] = std::pow(drive2[lane], -2.642f) * 0.6103f + 0.3903f;
}

// A group runs up to its longest length. Lanes of that length and lanes that do not run
// at all step without masks, the latter's state put back afterwards; only a lane that stops
// within the run needs the masked steps. One or two lanes that run alone run without
// vectors.
void LadderLanes::process(float (&signals)[maxLength][count], const std::array<int, count>& lengths) noexcept
{
    const auto running = std::count_if(lengths.begin(), lengths.end(), [](int length) { return length > 0; });
    if (running == 0)
        return;
    const int numSamples = *std::max_element(lengths.begin(), lengths.end());
    if (running <= 2)
    {
        int lanes[2]{}, found = 0;
        for (int k = 0; k < count; ++k)
            if (lengths[static_cast<std::size_t>(k)] > 0)
                lanes[found++] = k;
        if (running == 1)
            run<float, 1, false>(lanes, signals, lengths.data(), numSamples);
        else if (lengths[static_cast<std::size_t>(lanes[0])] == lengths[static_cast<std::size_t>(lanes[1])])
            run<float, 2, false>(lanes, signals, lengths.data(), numSamples);
        else
            run<float, 2, true>(lanes, signals, lengths.data(), numSamples);
        return;
    }

    const auto runs = [&lengths](int first)
    { return std::any_of(lengths.begin() + first, lengths.begin() + first + groupWidth, [](int l) { return l > 0; }); };
    const int first = runs(0) ? 0 : groupWidth;
    const int last = runs(groupWidth) ? count : groupWidth;
    const bool partial = std::any_of(lengths.begin() + first, lengths.begin() + last,
                                     [numSamples](int length) { return length > 0 && length < numSamples; });
    const int groups[2]{ first, groupWidth };
    if (last - first == count)
        partial ? run<Float, 2, true>(groups, signals, lengths.data(), numSamples)
                : run<Float, 2, false>(groups, signals, lengths.data(), numSamples);
    else
        partial ? run<Float, 1, true>(groups, signals, lengths.data(), numSamples)
                : run<Float, 1, false>(groups, signals, lengths.data(), numSamples);
}

namespace
{
// The operations that differ between four lanes side by side and one lane alone.
template <typename V> struct LaneKind;

template <> struct LaneKind<Float>
{
    using Int = Lanes::Mask;
    static constexpr int width = Lanes::width;

    template <typename T> static auto load(const T* source) noexcept
    {
        return Lanes::load<std::conditional_t<std::is_same_v<T, int>, Int, Float>>(source);
    }
    template <typename T, typename W> static void store(T* destination, const W& value) noexcept
    {
        Lanes::store(destination, value);
    }
    static Float splat(float x) noexcept { return Float{} + x; }
    static Int truncate(const Float& x) noexcept { return __builtin_convertvector(x, Int); }
    static Float toFloat(const Int& i) noexcept { return __builtin_convertvector(i, Float); }
    static bool lane(const Int& mask, int k) noexcept { return mask[k] != 0; }

    // max and min as the SSE instructions order them: the second operand wins a NaN.
    static Float maxKeepingNaN(const Float& a, const Float& b) noexcept
    {
#if defined(__SSE__)
        return _mm_max_ps(a, b);
#else
        return a > b ? a : b;
#endif
    }
    static Float minKeepingNaN(const Float& a, const Float& b) noexcept
    {
#if defined(__SSE__)
        return _mm_min_ps(a, b);
#else
        return a < b ? a : b;
#endif
    }

    // Each lane's table point and the next one, as one 64-bit load.
    static void points(const std::array<float, 2>* table, const Int& i, Float& x0, Float& x1) noexcept
    {
        using Pairs = double __attribute__((vector_size(2 * sizeof(double))));
        double pair[width];
        for (int k = 0; k < width; ++k)
            std::memcpy(&pair[k], table[i[k]].data(), sizeof(double));
        const auto low = reinterpret_cast<Float>(Pairs{ pair[0], pair[1] });
        const auto high = reinterpret_cast<Float>(Pairs{ pair[2], pair[3] });
        x0 = __builtin_shufflevector(low, high, 0, 2, 4, 6);
        x1 = __builtin_shufflevector(low, high, 1, 3, 5, 7);
    }

    static void countDown(Int& countdown, const Int& where) noexcept
    {
        countdown += where;
    } // true is -1
};

template <> struct LaneKind<float>
{
    using Int = int;
    static constexpr int width = 1;

    template <typename T> static T load(const T* source) noexcept { return *source; }
    template <typename T, typename W> static void store(T* destination, const W& value) noexcept
    {
        *destination = value;
    }
    static float splat(float x) noexcept { return x; }
    static int truncate(float x) noexcept { return static_cast<int>(x); }
    static float toFloat(int i) noexcept { return static_cast<float>(i); }
    static bool lane(int value, int) noexcept { return value != 0; }
    static float maxKeepingNaN(float a, float b) noexcept { return a > b ? a : b; }
    static float minKeepingNaN(float a, float b) noexcept { return a < b ? a : b; }

    static void points(const std::array<float, 2>* table, int i, float& x0, float& x1) noexcept
    {
        x0 = table[i][0];
        x1 = table[i][1];
    }

    static void countDown(int& countdown, int where) noexcept { countdown -= where != 0 ? 1 : 0; }
};

// How a group's smoother moves through a run: in every lane still ramping at its end, in
// every lane settled from its start, or otherwise (step by step, lane by lane).
enum class Ramp
{
    throughout,
    settled,
    mixed
};

// A group's juce::SmoothedValue<float> (linear) of every lane.
template <typename V> struct Smoother
{
    using Kind = LaneKind<V>;
    using Int = typename Kind::Int;
    V current, target, step;
    Int countdown;

    template <typename Smoothers> void loadFrom(const Smoothers& smoothers, int first) noexcept
    {
        current = Kind::load(smoothers.current + first);
        target = Kind::load(smoothers.target + first);
        step = Kind::load(smoothers.step + first);
        countdown = Kind::load(smoothers.countdown + first);
    }

    Ramp rampOver(const Int& length, int numSamples) const noexcept
    {
        bool throughout = true, settled = true;
        for (int k = 0; k < Kind::width; ++k)
        {
            if (!Kind::lane(length > 0, k))
                continue; // its state is put back
            throughout = throughout && Kind::lane(countdown > numSamples, k);
            settled = settled && Kind::lane(countdown == 0, k);
        }
        return throughout ? Ramp::throughout : settled ? Ramp::settled : Ramp::mixed;
    }

    // getNextValue for numSamples samples in the lanes whose length they are within. The
    // first two cases give what the general one gives in them.
    void run(V* values, int numSamples, const Int& length, bool partial) noexcept
    {
        switch (partial ? Ramp::mixed : rampOver(length, numSamples))
        {
            case Ramp::throughout:
                for (int n = 0; n < numSamples; ++n)
                    values[n] = current += step;
                countdown -= numSamples;
                return;
            case Ramp::settled:
                for (int n = 0; n < numSamples; ++n)
                    values[n] = target;
                return;
            case Ramp::mixed:
                for (int n = 0; n < numSamples; ++n)
                {
                    const Int smoothing = (countdown > 0) & (n < length);
                    Kind::countDown(countdown, smoothing);
                    current = smoothing ? (countdown > 0 ? current + step : target) : current;
                    values[n] = smoothing ? current : target;
                }
                return;
        }
    }
};
} // namespace

// What every lane shares during a run, in registers: the stores of the filtered samples
// could otherwise reach the filter's own fields, as far as the compiler knows.
template <typename V> struct LadderLanes::Shared
{
    using Kind = LaneKind<V>;
    V A[numStates], comp, saturationScaler, saturationOffset;
    const std::array<float, 2>* saturationPoints;

    explicit Shared(const LadderLanes& lanes) noexcept
        : comp(Kind::splat(lanes.comp)), saturationScaler(Kind::splat(lanes.saturationScaler)),
          saturationOffset(Kind::splat(lanes.saturationOffset)), saturationPoints(lanes.saturationPoints.data())
    {
        for (int k = 0; k < numStates; ++k)
            A[k] = Kind::splat(lanes.A[static_cast<std::size_t>(k)]);
    }

    // The framework's saturation lookup: clamp to -5..5, then linear interpolation in the
    // table (jlimit, LookupTableTransform::processSample and LookupTable::getUnchecked).
    V saturate(const V& x) const noexcept
    {
        const V clamped = Kind::minKeepingNaN(Kind::splat(saturationLimit),
                                              Kind::maxKeepingNaN(Kind::splat(-saturationLimit), x)); // as jlimit
        const V index = saturationScaler * clamped + saturationOffset;
        const auto i = Kind::truncate(index) & (tablePoints - 1); // a NaN reads point 0, as there
        const V f = index - Kind::toFloat(i);
        V x0, x1;
        Kind::points(saturationPoints, i, x0, x1);
        return x0 + f * (x1 - x0);
    }
};

// A group of lanes' state in registers for a run of samples.
template <typename V> struct LadderLanes::Group
{
    using Kind = LaneKind<V>;
    using Int = typename Kind::Int;

    V s[numStates];
    Smoother<V> cutoff, resonance;
    V cutoffValues[maxLength], resonanceValues[maxLength];
    V driveIn, gainIn, driveFeedback, gainFeedback;
    Int length;

    void loadFrom(const LadderLanes& lanes, int first, const int* lengths, int numSamples, bool partial) noexcept
    {
        for (int k = 0; k < numStates; ++k)
            s[k] = Kind::load(lanes.state[k] + first);
        driveIn = Kind::load(lanes.drive + first);
        gainIn = Kind::load(lanes.gain + first);
        driveFeedback = Kind::load(lanes.drive2 + first);
        gainFeedback = Kind::load(lanes.gain2 + first);
        length = Kind::load(lengths + first);

        // The smoothers do not depend on the signal: their values for the run come first.
        cutoff.loadFrom(lanes.cutoffTransform, first);
        resonance.loadFrom(lanes.scaledResonance, first);
        cutoff.run(cutoffValues, numSamples, length, partial);
        resonance.run(resonanceValues, numSamples, length, partial);
    }

    void storeTo(LadderLanes& lanes, int first) const noexcept
    {
        // Lanes that did not run keep what they had.
        const Int ran = length > 0;
        const auto keepIdle = [&ran](auto* stored, const auto& value)
        { Kind::store(stored, ran ? value : Kind::load(stored)); };
        for (int k = 0; k < numStates; ++k)
            keepIdle(lanes.state[k] + first, s[k]);
        keepIdle(lanes.cutoffTransform.current + first, cutoff.current);
        keepIdle(lanes.cutoffTransform.countdown + first, cutoff.countdown);
        keepIdle(lanes.scaledResonance.current + first, resonance.current);
        keepIdle(lanes.scaledResonance.countdown + first, resonance.countdown);
    }

    // The framework's processSample after updateSmoothers; with `partial`, a lane past its
    // length computes but keeps its state.
    template <bool partial> V step(const Shared<V>& shared, int n, const V& input) noexcept
    {
        const V a1 = cutoffValues[n];
        const V scaledResonanceValue = resonanceValues[n];

        const V g = a1 * -1.0f + 1.0f;
        const V b0 = g * static_cast<float>(0.76923076923);
        const V b1 = g * static_cast<float>(0.23076923076);

        const V dx = gainIn * shared.saturate(driveIn * input);
        const V a = dx + scaledResonanceValue * -4.0f *
                             (gainFeedback * shared.saturate(driveFeedback * s[4]) - dx * shared.comp);

        const V b = b1 * s[0] + a1 * s[1] + b0 * a;
        const V c = b1 * s[1] + a1 * s[2] + b0 * b;
        const V d = b1 * s[2] + a1 * s[3] + b0 * c;
        const V e = b1 * s[3] + a1 * s[4] + b0 * d;

        if constexpr (partial)
        {
            const Int active = n < length;
            s[0] = active ? a : s[0];
            s[1] = active ? b : s[1];
            s[2] = active ? c : s[2];
            s[3] = active ? d : s[3];
            s[4] = active ? e : s[4];
        }
        else
        {
            s[0] = a;
            s[1] = b;
            s[2] = c;
            s[3] = d;
            s[4] = e;
        }

        const auto& A = shared.A;
        return a * A[0] + b * A[1] + c * A[2] + d * A[3] + e * A[4];
    }
};

// Groups of lanes, each starting at its first lane, each sample of every group before the
// next sample. Without `partial`, every lane steps every sample (and lanes of length 0
// are put back).
template <typename V, int groups, bool partial>
void LadderLanes::run(const int* firstLanes, float (&signals)[maxLength][count], const int* lengths,
                      int numSamples) noexcept
{
    using Kind = LaneKind<V>;
    const Shared<V> shared(*this);
    Group<V> group[groups];
    for (int g = 0; g < groups; ++g)
        group[g].loadFrom(*this, firstLanes[g], lengths, numSamples, partial);
    for (int n = 0; n < numSamples; ++n)
    {
#pragma GCC unroll 2
        for (int g = 0; g < groups; ++g)
        {
            float* lanes = signals[n] + firstLanes[g];
            Kind::store(lanes, group[g].template step<partial>(shared, n, Kind::load(lanes)));
        }
    }
    for (int g = 0; g < groups; ++g)
        group[g].storeTo(*this, firstLanes[g]);
}
