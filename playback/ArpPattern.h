#pragma once

#include <array>
#include <cstdint>

// The keys an arpeggio plays and the order it plays them in. A key is a note on a
// channel, kept in the order it was struck; it stays in the pattern while it is down,
// while the sustain pedal holds it, or, with the latch on, until the next chord starts
// once every key was up. The pattern runs octave by octave: its keys, then the same an
// octave higher, up to the octave count, leaving out notes above 127. Fixed size; audio
// thread only.
class ArpPattern
{
public:
    enum class Mode
    {
        up,
        down,
        upDown, // turning at the ends without repeating the turning note
        downUp,
        asPlayed, // in the order the keys were struck
        random    // from a fixed seed at each start, so a performance repeats
    };
    static constexpr int modeCount = 6;
    static constexpr int maxKeys = 64; // keys struck beyond these are left out
    static constexpr int maxOctaves = 4;

    struct Note
    {
        int note;
        int velocity;
        int channel;
    };

    // A key struck again (same note and channel) keeps its place and takes the new velocity.
    void press(int note, int velocity, int channel) noexcept;
    // False when the pattern does not hold the key.
    bool release(int note, int channel) noexcept;
    void setPedal(bool down) noexcept;
    void setLatch(bool on) noexcept;
    // Lets go of the keys only the latch holds.
    void forgetLatchedKeys() noexcept;
    // Lets go of every key and of the pedal; the latch setting stays.
    void clear() noexcept;
    bool isEmpty() const noexcept { return keyCount == 0; }

    // The next note begins the pattern again (and the random sequence from its seed).
    void restart() noexcept;
    // The note the next step plays; both need a key in the pattern.
    Note peek(Mode mode, int octaves) const noexcept;
    Note next(Mode mode, int octaves) noexcept;

private:
    struct Key
    {
        int note;
        int velocity;
        int channel;
        bool down;
        std::uint64_t stamp; // when it was struck: its place in the played order
    };

    // A note's place in the order the mode plays rising: by octave, then by pitch (struck
    // order among equal pitches), or by struck order alone when as played. Packed into
    // one number, so that places compare as numbers.
    using Rank = std::uint64_t;

    struct Choice
    {
        int key = -1;
        int octave = 0;
        Rank rank = 0;
        bool descending = false;
        std::uint32_t randomState = 0;
    };

    int find(int note, int channel) const noexcept;
    bool anyKeyDown() const noexcept;
    void removeReleasedKeys() noexcept;
    Choice choose(Mode mode, int octaves) const noexcept;
    Choice chooseRandom(int octaves) const noexcept;
    // The lowest note ranked above `after` (falling: the highest below it); no key when
    // there is none. Without `after`, the lowest (highest) of all.
    Choice nearest(Mode mode, int octaves, bool falling, const Rank* after) const noexcept;

    std::array<Key, maxKeys> keys{};
    int keyCount = 0;
    std::uint64_t nextStamp = 0;
    bool pedal = false;
    bool latch = false;
    bool started = false; // a note of this pattern has played: `last` and `descending` hold
    Rank last = 0;
    bool descending = false;
    std::uint32_t randomState = 0;
};
