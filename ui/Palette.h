/*
 * Named colours shared by the looks, the learn highlight and the preset browser. As inline
 * constants (C++17), each has one definition across all files that include this header.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's colours.
namespace Palette
{
inline const juce::Colour background{ 0xff1b4659 };
inline const juce::Colour knobTrack{ 0xff000000 };
inline const juce::Colour knobValue{ 0xffec782f };
inline const juce::Colour knobFace{ 0xfff2f7f8 };
inline const juce::Colour buttonOff{ 0xff0f1e2d };
inline const juce::Colour buttonOn{ 0xff5ab4f0 };
inline const juce::Colour buttonTextOn{ 0xfff2f7f8 };
inline const juce::Colour comboOutline{ 0xffb4b4b4 };
inline const juce::Colour presetBox{ 0xff918229 };
inline const juce::Colour presetText{ 0xff1a1602 };
inline const juce::Colour frame{ 0xff808080 };
inline const juce::Colour caption{ 0xfff5f5f5 };
} // namespace Palette
