/*
 * Merges the command line's arpeggiator and LFO sync into the processor's tempo settings, and sets
 * them only when something actually changed.
 */
#include "tools/TempoOptions.h"

void applyTempoOptions(NuboAudioProcessor& processor, const ArpeggiatorSettings& arpeggiator,
                       std::optional<NoteValue> lfoSync)
{
    const auto current = processor.tempoSettings.get();
    auto choices = current;
    if (arpeggiator.on)
        choices.arpeggiator = arpeggiator;
    if (lfoSync)
        choices.lfoSync = lfoSync;
    if (choices != current)
        processor.tempoSettings.set(choices);
}
