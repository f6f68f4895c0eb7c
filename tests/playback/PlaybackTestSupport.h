#pragma once

#include "playback/Arpeggiator.h"
#include "playback/SongClock.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace PlaybackTest
{
constexpr double sampleRate = 48000.0;

// A MIDI message at a sample counted from the start of the performance.
struct Input
{
    std::int64_t sample;
    std::vector<std::uint8_t> bytes;
};

inline Input noteOn(std::int64_t sample, int note, int velocity = 100, int channel = 0)
{
    return { sample,
             { static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(note),
               static_cast<std::uint8_t>(velocity) } };
}

inline Input noteOff(std::int64_t sample, int note, int channel = 0)
{
    return { sample, { static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(note), 0 } };
}

inline Input controller(std::int64_t sample, int number, int value, int channel = 0)
{
    return { sample,
             { static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(number),
               static_cast<std::uint8_t>(value) } };
}

// An arpeggiator's event at a sample counted from the start of the performance.
struct Played
{
    std::int64_t sample;
    int channel;
    int note;
    int velocity;
    bool isNoteOn;

    bool operator==(const Played& other) const
    {
        return std::tie(sample, channel, note, velocity, isNoteOn) ==
               std::tie(other.sample, other.channel, other.note, other.velocity, other.isNoteOn);
    }
};

inline std::ostream& operator<<(std::ostream& stream, const Played& played)
{
    return stream << (played.isNoteOn ? "on " : "off ") << played.note << " ch " << played.channel << " v "
                  << played.velocity << " @" << played.sample;
}

inline std::vector<Played> noteOns(const std::vector<Played>& played)
{
    std::vector<Played> ons;
    for (const auto& event : played)
        if (event.isNoteOn)
            ons.push_back(event);
    return ons;
}

// What the host reports for a block (start, length); by default a host playing from the
// song's start at a steady tempo, reporting every block.
using Host = std::function<std::optional<HostTime>(std::int64_t, int)>;

inline Host steadyHost(double bpm, bool playing = true)
{
    return [bpm, playing](std::int64_t start, int) -> std::optional<HostTime> {
        return HostTime{ playing, bpm, static_cast<double>(start) * bpm / (60.0 * sampleRate) };
    };
}

using Settings = std::function<ArpeggiatorSettings(std::int64_t)>;

inline Settings always(ArpeggiatorSettings settings)
{
    settings.on = true;
    return [settings](std::int64_t) { return settings; };
}

// Block lengths: one size throughout, or (size 0) random lengths from 1 to 4096.
class BlockSizes
{
public:
    explicit BlockSizes(int size) : fixed(size) {}
    int next() { return fixed > 0 ? fixed : std::uniform_int_distribution<int>(1, 4096)(random); }

private:
    int fixed;
    std::mt19937 random{ 7 };
};

// Runs the clock and the arpeggiator block by block as the processor will, handing each
// block's messages to the arpeggiator in order and taking its events before each. Checks
// that every event lies in its block and comes in sample order.
inline std::vector<Played> perform(const std::vector<Input>& inputs, std::int64_t length, int blockSize,
                                   const Host& host, const Settings& settings)
{
    SongClock clock;
    clock.prepare(sampleRate);
    Arpeggiator arpeggiator(clock);
    BlockSizes sizes(blockSize);
    std::vector<Played> played;
    std::size_t next = 0;

    for (std::int64_t start = 0; start < length;)
    {
        const int n = static_cast<int>(std::min<std::int64_t>(sizes.next(), length - start));
        clock.beginBlock(host(start, n), n);
        arpeggiator.beginBlock(settings(start));
        const auto takeEvents = [&](int limit)
        {
            while (const auto event = arpeggiator.nextEvent(limit))
            {
                if (event->sample < 0 || event->sample >= limit ||
                    (!played.empty() && start + event->sample < played.back().sample))
                    throw std::logic_error("an event out of its block or out of order");
                played.push_back(
                    { start + event->sample, event->channel, event->note, event->velocity, event->isNoteOn });
            }
        };
        for (; next < inputs.size() && inputs[next].sample < start + n; ++next)
        {
            const int offset = static_cast<int>(inputs[next].sample - start);
            takeEvents(offset);
            arpeggiator.handleMidi(offset, inputs[next].bytes.data(), static_cast<int>(inputs[next].bytes.size()));
        }
        takeEvents(n);
        start += n;
    }
    return played;
}
} // namespace PlaybackTest
