#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// A small oscilloscope of the newest output samples, drawn as a thin half-transparent
// line. It sits over a knob and hands presses, drags, releases, double-clicks and wheel
// turns on to the sibling named "target:slider", so the knob turns through it.
class WaveformDisplay : public juce::Component
{
public:
    WaveformDisplay();

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // Whether samples differ from the ones last painted: a repaint would change the picture.
    bool pictureChanged() const { return samples != painted; }

    // Where sample value v is drawn in a display of the given height.
    static float sampleY(float v, float height);

    static inline const juce::String targetName{ "target:slider" };

    int displayWidth = 100;
    int displayHeight = 100;
    int numSamples = 256;
    std::vector<float> samples;

private:
    juce::Component* findTarget() const;

    std::vector<float> painted;

    template <typename Handler> void forward(const juce::MouseEvent& e, Handler handler);
};
