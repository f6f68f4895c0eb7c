/*
 * Tracks one RPN selection per MIDI channel and reports each data entry that targets a chosen,
 * non-null parameter.
 */
#include "engine/RpnReader.h"

std::optional<RpnReader::Entry> RpnReader::controller(int channel, int number, int value) noexcept
{
    if (channel < 0 || channel >= static_cast<int>(channels.size()))
        return std::nullopt;

    Selection& selection = channels[static_cast<std::size_t>(channel)];
    // Only the low 7 bits are kept, so out-of-range values wrap instead of spilling into the
    // neighbouring byte.
    const auto byte = static_cast<std::uint8_t>(value & 0x7F);
    switch (number)
    {
        case 101:
            selection.msb = byte;
            // Choosing a new parameter clears hasMsb, so a 38 is ignored until a 6 has been
            // received for that parameter.
            selection.hasMsb = false;
            break;
        case 100:
            selection.lsb = byte;
            selection.hasMsb = false;
            break;
        case 99:
        case 98: selection = Selection{}; break;
        case 6:
        case 38:
            if (selection.isNull() || (number == 38 && !selection.hasMsb))
                break;
            if (number == 6)
            {
                selection.dataMsb = byte;
                selection.hasMsb = true;
            }
            // The two selection bytes make the parameter number: MSB 0 and LSB 6 give 6. A 38
            // reports the last data MSB alongside its new LSB.
            return Entry{ selection.msb * 128 + selection.lsb, selection.dataMsb, number == 38 ? byte : 0 };
        default: break;
    }
    return std::nullopt;
}

void RpnReader::reset() noexcept
{
    channels.fill(Selection{});
}
