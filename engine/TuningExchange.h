#pragma once

#include "engine/KeyboardTuning.h"

#include <array>
#include <atomic>
#include <mutex>

// Hands keyboard tunings from the threads that load them to the audio thread, which
// neither locks nor allocates nor copies while it takes one. Three tables rotate: one
// being written, one ready and one in use by the audio thread; an atomic exchange
// swaps the ready one with either side, so neither side ever touches a table the
// other holds.
class TuningExchange
{
public:
    // Any thread but the audio thread; concurrent publishers take turns.
    void publish(const KeyboardTuning& tuning);

    // Audio thread: the newest tuning published since the last call, or null. The table
    // stays valid and unchanged until the next call.
    const KeyboardTuning* takeNewest() noexcept;

private:
    static constexpr int indexMask = 3;
    static constexpr int freshFlag = 4;

    std::array<KeyboardTuning, 3> tables;
    std::mutex publishing;
    int writeIndex = 0;
    int readIndex = 1;
    std::atomic<int> ready{ 2 };
};
