#include "tools/TempoOptions.h"

void applyTempoOptions(NuboAudioProcessor& processor, const ArpeggiatorSettings& arpeggiator,
                       std::optional<NoteValue> lfoSync)
{
    auto choices = processor.tempoSettings.get();
    if (arpeggiator.on)
        choices.arpeggiator = arpeggiator;
    if (lfoSync)
        choices.lfoSync = lfoSync;
    if (choices != processor.tempoSettings.get())
        processor.tempoSettings.set(choices);
}
