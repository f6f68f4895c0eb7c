// How loud the built-in sounds get: the library's headroom with the demo, and every
// sound played as hard as MIDI allows.
#include "RenderTestSupport.h"
#include "SignalAnalysis.h"

#include "presets/SoundLibrary.h"
#include "tools/DemoPhrase.h"
#include "tools/LevelMeter.h"
#include "tools/MidiFileInput.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
// Every built-in sound by its list number (from 1) and name.
std::vector<std::pair<int, juce::String>> builtInSounds()
{
    std::vector<std::pair<int, juce::String>> sounds;
    for (const auto& preset : NuboAudioProcessor().factoryPresets)
        sounds.emplace_back(static_cast<int>(sounds.size()) + 1, preset.name);
    for (const auto& sound : SoundLibrary::sounds())
        sounds.emplace_back(static_cast<int>(sounds.size()) + 1, sound.name);
    return sounds;
}
} // namespace

// The factory sounds peak at -1.3 dBFS at most with the demo; the library keeps at least
// 1 dB of headroom too.
TEST(Loudness, EveryLibrarySoundPeaksAtLeastOneDecibelBelowFullScaleWithTheDemo)
{
    const auto demo = makeDemoPhrase();
    const auto factoryCount = static_cast<int>(NuboAudioProcessor().factoryPresets.size());
    for (const auto& [number, name] : builtInSounds())
    {
        if (number <= factoryCount)
            continue;
        const auto rendered = renderWithSound(demo, juce::String(number));
        LevelMeter meter;
        meter.add(rendered.audio, rendered.audio.getNumSamples());
        std::cout << name.paddedRight(' ', 22) << juce::String(meter.getPeakDecibels(), 2) << " dBFS\n";
        EXPECT_LE(meter.getPeakDecibels(), -1.0) << name;
    }
}

// Eight-note chords at velocity 127 on C2 to C6 (fixtures/make-hard-chords-mid.py) take
// most sounds to full scale: the output clips there and never drops out.
TEST(Loudness, HardChordsClipRatherThanDropOutWithEverySound)
{
    const auto chords = readMidiFile(juce::File(NUBO_RENDER_FIXTURES).getChildFile("hard-chords.mid"));
    const RenderSettings settings;
    for (const auto& [number, name] : builtInSounds())
    {
        const auto rendered = renderWithSound(chords, juce::String(number), {}, settings);
        size_t dropouts = 0, silentSamples = 0;
        for (int channel = 0; channel < rendered.audio.getNumChannels(); ++channel)
            for (const auto& stretch :
                 findDropouts(rendered.audio.getReadPointer(channel),
                              static_cast<size_t>(rendered.audio.getNumSamples()), settings.sampleRate))
            {
                ++dropouts;
                silentSamples += stretch.length;
            }
        LevelMeter meter;
        meter.add(rendered.audio, rendered.audio.getNumSamples());
        std::cout << name.paddedRight(' ', 22) << "peak " << juce::String(meter.getPeakDecibels(), 2).paddedLeft(' ', 6)
                  << " dBFS, " << dropouts << " dropouts, "
                  << juce::String(1000.0 * static_cast<double>(silentSamples) / settings.sampleRate, 0)
                  << " ms silent (both channels)\n";
        EXPECT_EQ(dropouts, 0u) << name;
    }
}
