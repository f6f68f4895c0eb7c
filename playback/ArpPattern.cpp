/*
 * Keeps an arpeggio's held keys and picks each step's note from them. press, release, setPedal and
 * setLatch add keys, and drop released ones once neither the pedal nor the latch holds them. peek
 * and next share choose: for ordered modes it asks nearest for the closest rank past the last one
 * played, and for random it draws from a seeded sequence. Only next commits the choice's rank,
 * direction and random state, so peek can look ahead without moving the walk.
 */
#include "playback/ArpPattern.h"

namespace
{
constexpr std::uint32_t randomSeed = 0x9E3779B9u;
constexpr int highestNote = 127;

std::uint32_t nextRandom(std::uint32_t state) noexcept
{
    // One 32-bit xorshift step: the whole sequence follows from the seed, so each restart repeats
    // it.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

int pitchOf(int note, int octave) noexcept
{
    return note + 12 * octave;
}

// Octave in the top bits, then the pitch (none when as played), then the struck order.
std::uint64_t rankOf(bool byPitch, int note, std::uint64_t stamp, int octave) noexcept
{
    // Stamp in the low 52 bits, pitch in the 7 above, octave above those. Note 60 in octave 1
    // ranks above any note of octave 0, and equal pitches are ordered by stamp.
    constexpr std::uint64_t stampBits = 52;
    const auto pitch = static_cast<std::uint64_t>(byPitch ? note : 0);
    return (static_cast<std::uint64_t>(octave) << (stampBits + 7)) | (pitch << stampBits) |
           (stamp & ((std::uint64_t{ 1 } << stampBits) - 1));
}
} // namespace

void ArpPattern::press(int note, int velocity, int channel) noexcept
{
    if (latch && !anyKeyDown())
        keyCount = 0; // a new chord replaces the latched one
    // An empty pattern begins its walk afresh, so a new chord starts at its first note and the
    // random sequence at its seed.
    if (keyCount == 0)
        restart();

    if (const int held = find(note, channel); held >= 0)
    {
        keys[static_cast<std::size_t>(held)].velocity = velocity;
        keys[static_cast<std::size_t>(held)].down = true;
        return;
    }
    if (keyCount == maxKeys)
        return;
    // nextStamp only grows, so each key's stamp is unique and follows the struck order.
    keys[static_cast<std::size_t>(keyCount++)] = { note, velocity, channel, true, nextStamp++ };
}

bool ArpPattern::release(int note, int channel) noexcept
{
    const int held = find(note, channel);
    if (held < 0)
        return false;
    keys[static_cast<std::size_t>(held)].down = false;
    // With the pedal or latch on, the key stays, marked up, until setPedal, setLatch or
    // forgetLatchedKeys removes it.
    if (!pedal && !latch)
        removeReleasedKeys();
    return true;
}

void ArpPattern::setPedal(bool down) noexcept
{
    pedal = down;
    if (!pedal && !latch)
        removeReleasedKeys();
}

void ArpPattern::setLatch(bool on) noexcept
{
    latch = on;
    if (!latch && !pedal)
        removeReleasedKeys();
}

void ArpPattern::forgetLatchedKeys() noexcept
{
    // While the pedal is down, it still holds the up keys, so nothing goes here.
    if (latch && !pedal)
        removeReleasedKeys();
}

void ArpPattern::clear() noexcept
{
    // The walk state is left as is; the next press finds the pattern empty and restarts it.
    keyCount = 0;
    pedal = false;
}

void ArpPattern::restart() noexcept
{
    started = false;
    descending = false;
    randomState = randomSeed;
}

ArpPattern::Note ArpPattern::peek(Mode mode, int octaves) const noexcept
{
    const Choice choice = choose(mode, octaves);
    const Key& key = keys[static_cast<std::size_t>(choice.key)];
    return { pitchOf(key.note, choice.octave), key.velocity, key.channel };
}

ArpPattern::Note ArpPattern::next(Mode mode, int octaves) noexcept
{
    const Choice choice = choose(mode, octaves);
    started = true;
    last = choice.rank;
    descending = choice.descending;
    randomState = choice.randomState;
    const Key& key = keys[static_cast<std::size_t>(choice.key)];
    return { pitchOf(key.note, choice.octave), key.velocity, key.channel };
}

int ArpPattern::find(int note, int channel) const noexcept
{
    for (int i = 0; i < keyCount; ++i)
        if (keys[static_cast<std::size_t>(i)].note == note && keys[static_cast<std::size_t>(i)].channel == channel)
            return i;
    return -1;
}

bool ArpPattern::anyKeyDown() const noexcept
{
    for (int i = 0; i < keyCount; ++i)
        if (keys[static_cast<std::size_t>(i)].down)
            return true;
    return false;
}

void ArpPattern::removeReleasedKeys() noexcept
{
    int kept = 0;
    for (int i = 0; i < keyCount; ++i)
        if (keys[static_cast<std::size_t>(i)].down)
            keys[static_cast<std::size_t>(kept++)] = keys[static_cast<std::size_t>(i)];
    keyCount = kept;
}

ArpPattern::Choice ArpPattern::choose(Mode mode, int octaves) const noexcept
{
    if (mode == Mode::random)
        return chooseRandom(octaves);

    const bool bounces = mode == Mode::upDown || mode == Mode::downUp;
    bool falling = mode == Mode::down || mode == Mode::downUp;
    // Once started, a bouncing mode keeps the direction the last step was heading.
    if (bounces && started)
        falling = descending;
    if (!started)
        return nearest(mode, octaves, falling, nullptr);

    Choice choice = nearest(mode, octaves, falling, &last);
    // At an end, a bouncing mode turns and searches again past the last rank, which excludes the
    // turning note. For keys 60, 64 and 67 in upDown, this plays 60, 64, 67, 64, 60, 64.
    if (choice.key < 0 && bounces)
    {
        falling = !falling;
        choice = nearest(mode, octaves, falling, &last);
    }
    // Past the end: round again from the start (bouncing, a single note plays on).
    return choice.key >= 0 ? choice : nearest(mode, octaves, falling, nullptr);
}

ArpPattern::Choice ArpPattern::chooseRandom(int octaves) const noexcept
{
    Choice choice;
    choice.randomState = nextRandom(randomState);

    int count = 0;
    for (int octave = 0; octave < octaves; ++octave)
        for (int i = 0; i < keyCount; ++i)
            count += pitchOf(keys[static_cast<std::size_t>(i)].note, octave) <= highestNote ? 1 : 0;

    // Two keys over two octaves give a count of 4, and a state of 10 leaves remaining at 2, which
    // picks the first key an octave up.
    int remaining = static_cast<int>(choice.randomState % static_cast<std::uint32_t>(count));
    for (int octave = 0; octave < octaves; ++octave)
        for (int i = 0; i < keyCount; ++i)
        {
            if (pitchOf(keys[static_cast<std::size_t>(i)].note, octave) > highestNote)
                continue;
            if (remaining-- == 0)
            {
                choice.key = i;
                choice.octave = octave;
                const Key& key = keys[static_cast<std::size_t>(i)];
                // Ranked by pitch, so that switching to an ordered mode carries on from this note.
                choice.rank = rankOf(true, key.note, key.stamp, octave);
                return choice;
            }
        }
    return choice;
}

ArpPattern::Choice ArpPattern::nearest(Mode mode, int octaves, bool falling, const Rank* after) const noexcept
{
    Choice best;
    best.descending = falling;
    // An ordered step leaves the random state where it was.
    best.randomState = randomState;
    const bool byPitch = mode != Mode::asPlayed;
    for (int octave = 0; octave < octaves; ++octave)
        for (int i = 0; i < keyCount; ++i)
        {
            const Key& key = keys[static_cast<std::size_t>(i)];
            // Octaves that would lift a note past 127 are skipped: note 120 over two octaves plays
            // once.
            if (pitchOf(key.note, octave) > highestNote)
                continue;
            const Rank rank = rankOf(byPitch, key.note, key.stamp, octave);
            // The search is strictly past `after`, so the last note played never repeats at once.
            if (after != nullptr && !(falling ? rank < *after : *after < rank))
                continue;
            if (best.key < 0 || (falling ? best.rank < rank : rank < best.rank))
            {
                best.key = i;
                best.octave = octave;
                best.rank = rank;
            }
        }
    return best;
}
