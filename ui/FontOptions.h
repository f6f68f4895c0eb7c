#pragma once

#include <juce_graphics/juce_graphics.h>

// A font description - typeface, height and style - that a look-and-feel can keep
// and turn into juce::Font objects. Without a typeface the font uses the default
// sans-serif one, which the current default look-and-feel resolves.
class FontOptions
{
public:
    FontOptions(float fontHeight, int fontStyleFlags) : height(fontHeight), styleFlags(fontStyleFlags) {}
    explicit FontOptions(juce::Typeface::Ptr face) : typeface(std::move(face)) {}

    FontOptions withHeight(float newHeight) const
    {
        auto copy = *this;
        copy.height = newHeight;
        return copy;
    }

    juce::Font toFont() const
    {
        if (typeface == nullptr)
            return juce::Font(height, styleFlags);
        return juce::Font(typeface).withHeight(height);
    }

private:
    juce::Typeface::Ptr typeface;
    float height = 14.0f;
    int styleFlags = juce::Font::plain;
};
