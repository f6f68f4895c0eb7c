/*
 * Paints a group box. When drawFrame is set, a rounded frame is stroked in Palette::frame, clipped
 * to the component, and a non-empty title fills a titleHeight strip along the bottom with centred
 * black text. A valid image is drawn last, at imagePosition, scaled to imageWidth by imageHeight.
 */
#include "ui/Container.h"

#include "ui/Captions.h"
#include "ui/Palette.h"

namespace
{
constexpr float cornerSize = 8.0f;
} // namespace

void Container::paintFrame(juce::Graphics& g)
{
    g.setColour(Palette::frame);
    {
        const juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(getLocalBounds());
        juce::Path outline;
        outline.addRoundedRectangle(getLocalBounds().toFloat(), cornerSize);
        g.drawRoundedRectangle(getLocalBounds().toFloat(), cornerSize, 2.0f);
        g.strokePath(outline, juce::PathStrokeType(0.0f));
    }

    if (title.isNotEmpty())
    {
        const juce::Rectangle<int> strip(0, getHeight() - titleHeight, getWidth(), titleHeight);
        g.fillRect(strip);
        drawCaption(g, title, strip, 15.0f, juce::Colours::black);
    }
}

void Container::paint(juce::Graphics& g)
{
    if (drawFrame)
        paintFrame(g);

    // Painted after the frame, so where the two overlap the image covers the title strip.
    if (image.isValid())
        g.drawImage(image, juce::Rectangle<int>(imagePosition.x, imagePosition.y, imageWidth, imageHeight).toFloat());
}

void Container::resized() {}
