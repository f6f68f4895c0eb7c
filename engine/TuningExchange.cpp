/*
 * Rotates three tuning tables through one atomic slot: publish fills its own table and trades it
 * in flagged fresh, and takeNewest trades only while that flag is set.
 */
#include "engine/TuningExchange.h"

void TuningExchange::publish(const KeyboardTuning& tuning)
{
    const std::lock_guard<std::mutex> lock(publishing);
    tables[static_cast<size_t>(writeIndex)] = tuning;
    // The slot's previous index, with the flag masked off, becomes this side's next table to
    // write.
    writeIndex = ready.exchange(writeIndex | freshFlag, std::memory_order_acq_rel) & indexMask;
}

const KeyboardTuning* TuningExchange::takeNewest() noexcept
{
    if ((ready.load(std::memory_order_acquire) & freshFlag) == 0)
        return nullptr;
    readIndex = ready.exchange(readIndex, std::memory_order_acq_rel) & indexMask;
    return &tables[static_cast<size_t>(readIndex)];
}
