#pragma once

#include <array>
#include <cstdint>
#include <optional>

// Reads registered parameter numbers (RPNs) from controller messages, channel by
// channel: controllers 101 and 100 choose the parameter (127 and 127, the null RPN,
// close the sequence), 6 and 38 set its value. Choosing an NRPN (99, 98) also closes
// it; data increment and decrement are not read. A 38 before any 6 for the chosen
// parameter is ignored.
class RpnReader
{
public:
    struct Entry
    {
        int parameter; // 0 to 16383
        int msb;
        int lsb; // 0 until controller 38 sets it
    };

    // The parameter a data entry message just set, with its value so far; nothing for
    // every other message.
    std::optional<Entry> controller(int channel, int number, int value) noexcept;

    // Every channel back to the null RPN.
    void reset() noexcept;

private:
    static constexpr std::uint8_t null = 127;

    struct Selection
    {
        std::uint8_t msb = null, lsb = null;
        std::uint8_t dataMsb = 0;
        bool hasMsb = false;

        bool isNull() const noexcept { return msb == null && lsb == null; }
    };

    std::array<Selection, 16> channels{};
};
