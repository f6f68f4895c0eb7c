/*
 * Draws the samples as a polyline that starts at a 10-pixel left margin and remembers what it
 * drew, so pictureChanged can tell when a repaint is due. It takes mouse events for itself, not
 * for its children, and passes each one, in the target's coordinates, to the sibling named
 * targetName, which RotaryKnob gives its slider.
 */
#include "ui/WaveformDisplay.h"

namespace
{
constexpr float margin = 10.0f;
constexpr float band = 24.0f;
const juce::Colour lineColour = juce::Colour(0xff000000).withAlpha(static_cast<juce::uint8>(0x80));
} // namespace

WaveformDisplay::WaveformDisplay() : samples(static_cast<size_t>(numSamples), 0.0f)
{
    setBounds(0, 0, displayWidth, displayHeight);
    setInterceptsMouseClicks(true, false);
}

juce::Component* WaveformDisplay::findTarget() const
{
    // Looked up by name among the parent's children on every event; with no parent or no match,
    // the event is dropped.
    if (auto* parent = getParentComponent())
        for (auto* child : parent->getChildren())
            if (child->getName() == targetName)
                return child;
    return nullptr;
}

template <typename Handler> void WaveformDisplay::forward(const juce::MouseEvent& e, Handler handler)
{
    if (auto* target = findTarget())
        handler(*target, e.getEventRelativeTo(target));
}

void WaveformDisplay::mouseDown(const juce::MouseEvent& e)
{
    forward(e, [](juce::Component& target, const juce::MouseEvent& event) { target.mouseDown(event); });
}

void WaveformDisplay::mouseDrag(const juce::MouseEvent& e)
{
    forward(e, [](juce::Component& target, const juce::MouseEvent& event) { target.mouseDrag(event); });
}

void WaveformDisplay::mouseUp(const juce::MouseEvent& e)
{
    forward(e, [](juce::Component& target, const juce::MouseEvent& event) { target.mouseUp(event); });
}

void WaveformDisplay::mouseDoubleClick(const juce::MouseEvent& e)
{
    forward(e, [](juce::Component& target, const juce::MouseEvent& event) { target.mouseDoubleClick(event); });
}

void WaveformDisplay::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    forward(e,
            [&wheel](juce::Component& target, const juce::MouseEvent& event) { target.mouseWheelMove(event, wheel); });
}

// +1 maps to the top of the band (24), -1 to its bottom (height - 24); values beyond
// are held at the edges.
float WaveformDisplay::sampleY(float v, float height)
{
    // For a height of 100, h = 52, so v = 1 gives 24, v = 0 gives 50 and v = -1 gives 76. Below a
    // height of 48, h is 0 and every value lands at 24.
    const float h = juce::jmax(height - 2.0f * band, 0.0f);
    const float c = juce::jlimit(-1.0f, 1.0f, v);
    return (1.0f - 0.5f * c) * h + band - 0.5f * h;
}

void WaveformDisplay::paint(juce::Graphics& g)
{
    const int plotWidth = juce::jmax(getWidth() - 20, 0);
    const float height = static_cast<float>(getHeight());

    juce::Path curve;
    curve.startNewSubPath(margin, sampleY(samples[0], height));
    if (numSamples > 1)
    {
        // Each sample after the first moves right by plotWidth / numSamples; for a width of 100
        // that is 80 / 256 = 0.3125 pixels.
        const float step = static_cast<float>(plotWidth) / static_cast<float>(numSamples);
        float x = margin;
        for (size_t i = 1; i < samples.size(); ++i)
        {
            x += step;
            curve.lineTo(x, sampleY(samples[i], height));
        }
    }

    g.setColour(lineColour);
    g.strokePath(curve, juce::PathStrokeType(1.5f));
    // Copying the samples makes pictureChanged false until samples next changes.
    painted = samples;
}

void WaveformDisplay::resized() {}
