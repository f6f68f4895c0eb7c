#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Walks a block's MIDI in buffer order and splits the block at every event:
// render(start, length) covers each stretch before an event, then handle(event)
// applies it. Events at the same position are applied with nothing rendered
// between them; an event placed beyond the block is applied at its end.
template <typename Render, typename Handle>
void splitBlockAtEvents(const juce::MidiBuffer& midi, int numSamples, Render&& render, Handle&& handle)
{
    int renderedUpTo = 0;
    for (const auto event : midi)
    {
        const int position = juce::jmin(event.samplePosition, numSamples);
        if (position > renderedUpTo)
        {
            render(renderedUpTo, position - renderedUpTo);
            renderedUpTo = position;
        }
        handle(event);
    }
    if (renderedUpTo < numSamples)
        render(renderedUpTo, numSamples - renderedUpTo);
}
