#include "playback/Arpeggiator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();
} // namespace

ArpeggiatorSettings ArpeggiatorSettings::validated() const noexcept
{
    const ArpeggiatorSettings defaults;
    ArpeggiatorSettings result = *this;
    const int modeIndex = static_cast<int>(mode);
    if (modeIndex < 0 || modeIndex >= ArpPattern::modeCount)
        result.mode = defaults.mode;
    if (rate.index() < slowestRate.index() || rate.index() > fastestRate.index())
        result.rate = defaults.rate;
    result.octaves = std::clamp(octaves, 1, maxOctaves);
    result.gate = std::isfinite(gate) ? std::clamp(gate, minGate, maxGate) : defaults.gate;
    return result;
}

void Arpeggiator::reset() noexcept
{
    pattern.clear();
    sounding.reset();
    noteOffCount = 0;
    lastStepSample = longAgo;
    lastStepWasShort = false;
    now = clock.blockStart();
}

void Arpeggiator::beginBlock(const ArpeggiatorSettings& newSettings) noexcept
{
    now = clock.blockStart();
    applySettings(newSettings.validated());
    followTransport();
}

bool Arpeggiator::handleMidi(int sample, const std::uint8_t* data, int numBytes) noexcept
{
    if (!settings.on || data == nullptr || numBytes < 1)
        return false;
    now = std::max(now, clock.blockStart() + std::clamp(sample, 0, clock.blockLength()));

    const int kind = data[0] >> 4;
    const int channel = data[0] & 0x0F;
    const int data1 = numBytes > 1 ? data[1] & 0x7F : 0;
    const int data2 = numBytes > 2 ? data[2] & 0x7F : 0;
    switch (kind)
    {
        case 0x9:
            if (data2 == 0)
                return release(data1, channel);
            press(data1, data2, channel);
            return true;
        case 0x8: return release(data1, channel);
        case 0xB:
            if (data1 == 64)
            {
                setPedal(data2 >= 64);
                return true;
            }
            // As the engine does: every controller from 120 on ends the notes.
            if (data1 >= 120)
                allNotesOff();
            return false;
        default: return false;
    }
}

std::optional<ArpEvent> Arpeggiator::nextEvent(int limit) noexcept
{
    const std::int64_t end = clock.blockStart() + std::clamp(limit, 0, clock.blockLength());
    if (noteOffCount > 0)
        return noteOffs[0].sample < end ? std::optional<ArpEvent>(takeNoteOff()) : std::nullopt;

    const std::int64_t stepAt = pattern.isEmpty() ? never : stepSample();
    if (sounding)
    {
        const std::int64_t offAt = offSample();
        if (offAt < stepAt)
            return offAt < end ? std::optional<ArpEvent>(endSounding(offAt)) : std::nullopt;
    }
    if (stepAt >= end)
        return std::nullopt;
    // At a step the last note ends first, unless the gate is legato and the pitch changes.
    if (sounding && !legatoInto(pattern.peek(settings.mode, settings.octaves).note))
        return endSounding(stepAt);
    return playStep(stepAt);
}

void Arpeggiator::followTransport() noexcept
{
    switch (clock.transport())
    {
        case SongClock::Transport::continued: return;
        case SongClock::Transport::started:
        case SongClock::Transport::located:
            cut();
            pattern.restart();
            restartSongGrid();
            return;
        case SongClock::Transport::stopped:
            // The latched chord ends with the song; keys still held run on free from the
            // stop, their first step one step after it.
            cut();
            pattern.forgetLatchedKeys();
            pattern.restart();
            gridOrigin = clock.positionAt(now);
            nextIndex = 1;
            endIfEmpty();
            return;
    }
}

void Arpeggiator::applySettings(const ArpeggiatorSettings& newSettings) noexcept
{
    if (!newSettings.on)
    {
        allNotesOff();
        settings = newSettings;
        return;
    }

    const bool rateChanged = newSettings.rate != settings.rate;
    // A free grid goes on from its last step at the new rate.
    if (rateChanged && !pattern.isEmpty() && !clock.isPlaying() && nextIndex > 0)
    {
        gridOrigin = gridPosition(nextIndex - 1);
        nextIndex = 0;
    }
    settings = newSettings;
    if (rateChanged)
        nextIndex = firstIndexFrom(earliestStep());

    pattern.setLatch(settings.latch);
    endIfEmpty();
}

void Arpeggiator::press(int note, int velocity, int channel) noexcept
{
    const bool wasEmpty = pattern.isEmpty();
    pattern.press(note, velocity, channel);
    if (wasEmpty)
        startGrid();
}

bool Arpeggiator::release(int note, int channel) noexcept
{
    if (!pattern.release(note, channel))
        return false;
    endIfEmpty();
    return true;
}

void Arpeggiator::setPedal(bool down) noexcept
{
    pattern.setPedal(down);
    endIfEmpty();
}

void Arpeggiator::allNotesOff() noexcept
{
    pattern.clear();
    endIfEmpty();
}

void Arpeggiator::endIfEmpty() noexcept
{
    if (pattern.isEmpty())
        cut();
}

// The sounding note ends now.
void Arpeggiator::cut() noexcept
{
    if (!sounding)
        return;
    noteOffs[static_cast<std::size_t>(noteOffCount++)] = { now, sounding->note, sounding->channel };
    sounding.reset();
}

// While the song plays the pattern waits for the grid; stopped, it starts at once.
void Arpeggiator::startGrid() noexcept
{
    if (clock.isPlaying())
    {
        restartSongGrid();
        return;
    }
    gridOrigin = clock.positionAt(now);
    nextIndex = 0;
}

void Arpeggiator::restartSongGrid() noexcept
{
    gridOrigin = 0.0;
    nextIndex = firstIndexFrom(earliestStep());
}

double Arpeggiator::gridPosition(std::int64_t index) const noexcept
{
    return gridOrigin + static_cast<double>(index) * stepLength();
}

// The first grid index whose step falls at or after a sample.
std::int64_t Arpeggiator::firstIndexFrom(std::int64_t sample) const noexcept
{
    const double steps = (clock.positionAt(sample) - gridOrigin) / stepLength();
    auto index = static_cast<std::int64_t>(std::ceil(steps));
    if (clock.sampleAt(gridPosition(index)) < sample)
        ++index;
    else if (clock.sampleAt(gridPosition(index - 1)) >= sample)
        --index;
    return index;
}

std::int64_t Arpeggiator::halfStep() const noexcept
{
    return static_cast<std::int64_t>(std::ceil(0.5 * stepLength() * clock.samplesPerQuarter()));
}

// A step comes at least a sample after the last one and never before what came out. A
// step may follow the last closer than half a step (a restarted grid's first) only if
// that one did not, so that a host jumping every block cannot make a burst.
std::int64_t Arpeggiator::earliestStep() const noexcept
{
    const std::int64_t earliest = std::max(now, lastStepSample + 1);
    return lastStepWasShort ? std::max(earliest, lastStepSample + halfStep()) : earliest;
}

// A step the tempo's rounding left behind what came out sounds at once.
std::int64_t Arpeggiator::stepSample() const noexcept
{
    return std::max(clock.sampleAt(gridPosition(nextIndex)), earliestStep());
}

std::int64_t Arpeggiator::offSample() const noexcept
{
    return std::max({ clock.sampleAt(sounding->offPosition), sounding->onSample + 1, now });
}

bool Arpeggiator::legatoInto(int nextNote) const noexcept
{
    return settings.gate >= ArpeggiatorSettings::maxGate && nextNote != sounding->note;
}

ArpEvent Arpeggiator::takeNoteOff() noexcept
{
    const NoteOff off = noteOffs[0];
    noteOffs[0] = noteOffs[1];
    --noteOffCount;
    now = std::max(now, off.sample);
    return eventAt(off.sample, off.channel, off.note, 0, false);
}

ArpEvent Arpeggiator::endSounding(std::int64_t sample) noexcept
{
    const ArpEvent off = eventAt(sample, sounding->channel, sounding->note, 0, false);
    sounding.reset();
    now = sample;
    return off;
}

ArpEvent Arpeggiator::playStep(std::int64_t sample) noexcept
{
    const auto step = pattern.next(settings.mode, settings.octaves);
    // Legato: the note taken over from ends right after this one starts.
    if (sounding)
        noteOffs[static_cast<std::size_t>(noteOffCount++)] = { sample, sounding->note, sounding->channel };

    const double position = gridPosition(nextIndex);
    const double offPosition = settings.gate >= ArpeggiatorSettings::maxGate
                                   ? gridPosition(nextIndex + 1)
                                   : position + static_cast<double>(settings.gate) / 100.0 * stepLength();
    sounding = Sounding{ step.note, step.channel, sample, offPosition };
    lastStepWasShort = sample - lastStepSample < halfStep();
    lastStepSample = sample;
    ++nextIndex;
    now = sample;
    return eventAt(sample, step.channel, step.note, step.velocity, true);
}

ArpEvent Arpeggiator::eventAt(std::int64_t sample, int channel, int note, int velocity, bool isNoteOn) const noexcept
{
    return { static_cast<int>(std::max<std::int64_t>(0, sample - clock.blockStart())), channel, note, velocity,
             isNoteOn };
}
