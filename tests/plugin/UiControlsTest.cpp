/*
 * Checks the editor's small controls by painting them into transparent images and reading the
 * pixels, or by feeding them synthetic mouse events. The oscilloscope tests cover how samples map
 * to rows, where the curve is drawn, when a repaint is needed, and how its mouse input is passed
 * to a sibling slider carrying the target name. The remaining tests pin the oscilloscope's place
 * inside a rotary knob, read-only value boxes, the toggle square's position, what a Container
 * paints for each flag, and the layout of the editor dialogs.
 */
#include "tests/plugin/UiTestSupport.h"
#include "ui/Container.h"
#include "ui/EditorDialog.h"
#include "ui/Palette.h"
#include "ui/RotaryKnob.h"
#include "ui/ToggleButton.h"
#include "ui/VerticalSlider.h"
#include "ui/WaveformDisplay.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour transparent{ 0x00000000 };

// Only this component's own paint runs, children excluded; the image starts cleared, so any pixel
// with nonzero alpha was drawn by paint.
juce::Image paintInto(juce::Component& component)
{
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g(image);
    component.paint(g);
    return image;
}

// A column counts as empty when every pixel in it has zero alpha.
bool columnIsEmpty(const juce::Image& image, int x)
{
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt(x, y).getAlpha() != 0)
            return false;
    return true;
}

// The rows of one column that the curve touches.
juce::Range<int> rowsDrawn(const juce::Image& image, int x)
{
    // The result is half-open: rows 23 and 24 drawn give Range(23, 25), and a column with nothing
    // drawn gives Range(-1, 0).
    int first = -1, last = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt(x, y).getAlpha() != 0)
        {
            if (first < 0)
                first = y;
            last = y;
        }
    return { first, last + 1 };
}

// The event and mouse-down times are the same moment, and clicks sets the click count, so 2 makes
// a double-click.
juce::MouseEvent eventAt(juce::Component& target, juce::Point<float> position, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position,
                            juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f,
                            0.0f, 0.0f, &target, &target, now, position, now, clicks, false);
}
} // namespace

TEST(UiWaveformDisplay, SamplesMapIntoTheBandAndAreHeldAtItsEdges)
{
    // Each case is value, height and expected row; the band runs from 24 to height minus 24. At
    // height 100, +1 maps to 24, 0 to 50 and -1 to 76, and values beyond plus or minus 1 are held
    // there. At 148 the centre is 74 and the half band 50, so 0.5 maps to 74 - 25 = 49. At height
    // 40 both +1 and -1 come out at 24.
    const std::tuple<float, float, float> cases[] = {
        { 1.0f, 100.0f, 24.0f },  { 0.0f, 100.0f, 50.0f }, { -1.0f, 100.0f, 76.0f }, { 3.0f, 100.0f, 24.0f },
        { -7.0f, 100.0f, 76.0f }, { 0.5f, 148.0f, 49.0f }, { -1.0f, 40.0f, 24.0f },  { 1.0f, 40.0f, 24.0f },
    };
    for (const auto& [value, height, y] : cases)
        EXPECT_FLOAT_EQ(WaveformDisplay::sampleY(value, height), y) << value << " at height " << height;
}

TEST(UiWaveformDisplay, TheCurveSpansTheMarginsAsAHalfTransparentLineHeldInsideTheBand)
{
    WaveformDisplay display;
    // Both halves lie beyond the band, so the curve should sit on the held edges: the top for +5
    // and the bottom for -5.
    const auto half = display.samples.begin() + display.numSamples / 2;
    std::fill(display.samples.begin(), half, 5.0f);
    std::fill(half, display.samples.end(), -5.0f);

    const auto image = paintInto(display);
    // The curve begins between columns 8 and 11 and ends between 88 and 92, leaving a margin on
    // each side.
    EXPECT_TRUE(columnIsEmpty(image, 8));
    EXPECT_FALSE(columnIsEmpty(image, 11));
    EXPECT_FALSE(columnIsEmpty(image, 88));
    EXPECT_TRUE(columnIsEmpty(image, 92));
    // The held lines cover two rows around the edge rows, 24 and 76.
    EXPECT_EQ(rowsDrawn(image, 30), juce::Range<int>(23, 25));
    EXPECT_EQ(rowsDrawn(image, 70), juce::Range<int>(75, 77));

    const auto line = image.getPixelAt(30, 24);
    // Setting alpha to 1 compares only the colour, which must be black; the alpha itself must fall
    // between 0x20 and 0x80.
    EXPECT_EQ(line.withAlpha(1.0f), juce::Colours::black);
    EXPECT_GT(line.getAlpha(), 0x20);
    EXPECT_LE(line.getAlpha(), 0x80);
}

// The editor repaints the oscilloscope only when this says the picture would change.
TEST(UiWaveformDisplay, ThePictureChangesOnlyWithSamplesUnlikeTheOnesLastPainted)
{
    WaveformDisplay display;
    // pictureChanged compares the samples with those used in the last paint, and before any paint
    // it reports a change.
    EXPECT_TRUE(display.pictureChanged()) << "the first flat line is drawn once";
    paintInto(display);
    EXPECT_FALSE(display.pictureChanged());

    display.samples[7] = 0.25f;
    EXPECT_TRUE(display.pictureChanged());
    // Reverting the sample to -0 must count as unchanged against the painted 0, which is how float
    // == treats the two.
    display.samples[7] = -0.0f;
    EXPECT_FALSE(display.pictureChanged()) << "-0 draws where +0 does";

    // Painting records the new samples as the last drawn, so the change stops being reported.
    display.samples[7] = 0.25f;
    paintInto(display);
    EXPECT_FALSE(display.pictureChanged());
}

TEST(UiWaveformDisplay, MouseEventsReachTheSliderNamedTargetOrNothing)
{
    // knob stands in for a parent holding a slider and the oscilloscope on top of it; the display
    // passes its mouse input to the sibling slider named targetName.
    juce::Component knob;
    knob.setSize(200, 200);
    juce::Slider slider(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setBounds(0, 0, 200, 200);
    slider.setRange(0.0, 100.0);
    slider.setDoubleClickReturnValue(true, 25.0);
    WaveformDisplay display;
    display.setTopLeftPosition(50, 50);
    knob.addAndMakeVisible(slider);
    knob.addAndMakeVisible(display);

    const juce::Point<float> down(50, 50);
    const auto drag = [&]
    {
        display.mouseDown(eventAt(display, down));
        auto moved = eventAt(display, { 50, 0 });
        // This drag runs from (50, 50) up to (50, 0), with the press position kept as the
        // mouse-down point and marked as dragged.
        display.mouseDrag(juce::MouseEvent(moved.source, moved.position, moved.mods, moved.pressure, 0.0f, 0.0f, 0.0f,
                                           0.0f, &display, &display, moved.eventTime, down, moved.mouseDownTime, 1,
                                           true));
        display.mouseUp(eventAt(display, { 50, 0 }));
    };

    drag();
    EXPECT_DOUBLE_EQ(slider.getValue(), 0.0) << "no slider is named as the target yet";

    slider.setName(WaveformDisplay::targetName);
    drag();
    // Once the slider is named, the upward drag raises its value from 0 to above 10 in its 0 to
    // 100 range.
    EXPECT_GT(slider.getValue(), 10.0);

    display.mouseDoubleClick(eventAt(display, down, 2));
    // A double-click resets the slider to the double-click return value set above.
    EXPECT_DOUBLE_EQ(slider.getValue(), 25.0);

    const auto later = juce::Time::getCurrentTime() + juce::RelativeTime::seconds(1.0);
    const juce::MouseEvent wheelEvent(juce::Desktop::getInstance().getMainMouseSource(), down, juce::ModifierKeys(),
                                      juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &display,
                                      &display, later, down, later, 0, false);
    // A wheel move of 0.5 upward, with no click, must raise the value beyond 25.
    display.mouseWheelMove(wheelEvent, juce::MouseWheelDetails{ 0.0f, 0.5f, false, false, false });
    EXPECT_GT(slider.getValue(), 25.0);
}

TEST(UiRotaryKnob, TheOscilloscopeIsCentredNineAboveTheMiddleOnceShown)
{
    // Each case pairs knob bounds with the display's expected top-left; the display is 100 by 100
    // and centred 9 above the knob's middle. For 200 by 240 the middle is (100, 120), the centre
    // (100, 111), so the top-left is (50, 61).
    const std::pair<juce::Rectangle<int>, juce::Point<int>> cases[] = { { { 0, 0, 200, 240 }, { 50, 61 } },
                                                                        { { 0, 0, 100, 120 }, { 0, 1 } } };
    for (const auto& [bounds, displayPosition] : cases)
    {
        RotaryKnob knob;
        knob.setBounds(bounds);
        // The display is attached during painting: before showWaveform is set it has no parent,
        // and the paint after setting it adds it to the knob.
        paintInto(knob);
        EXPECT_EQ(knob.waveformDisplay.getParentComponent(), nullptr) << "hidden until showWaveform is set";

        knob.showWaveform = true;
        paintInto(knob);
        EXPECT_EQ(knob.waveformDisplay.getParentComponent(), &knob);
        EXPECT_EQ(knob.waveformDisplay.getBounds(),
                  juce::Rectangle<int>(displayPosition.x, displayPosition.y, 100, 100));
        // Naming the slider is what lets the display pass its mouse input to it.
        EXPECT_EQ(knob.slider.getName(), WaveformDisplay::targetName);
        EXPECT_TRUE(knob.waveformDisplay.isAlwaysOnTop());
        // The sweep runs from 1.25 pi to 2.75 pi, one and a half turns of pi, leaving a gap at the
        // bottom.
        EXPECT_FLOAT_EQ(static_cast<float>(knob.slider.getRotaryParameters().startAngleRadians),
                        1.25f * juce::MathConstants<float>::pi);
        EXPECT_FLOAT_EQ(static_cast<float>(knob.slider.getRotaryParameters().endAngleRadians),
                        2.75f * juce::MathConstants<float>::pi);
        EXPECT_EQ(knob.slider.getBounds(), bounds.withTrimmedTop(15));
    }
}

TEST(UiControls, ValueBoxesAreReadOnlyAndTheToggleSquareStaysPut)
{
    RotaryKnob knob;
    VerticalSlider fader;
    EXPECT_FALSE(knob.slider.isTextBoxEditable());
    EXPECT_FALSE(fader.slider.isTextBoxEditable());
    // A fader starts at 40 by 300 before any layout.
    EXPECT_EQ(fader.getBounds(), juce::Rectangle<int>(0, 0, 40, 300));
    EXPECT_EQ(fader.slider.getSliderStyle(), juce::Slider::LinearVertical);

    ToggleButton toggle;
    EXPECT_EQ(toggle.getBounds(), juce::Rectangle<int>(0, 0, 40, 35));
    toggle.setSize(120, 35);
    // Widening the toggle to 120 leaves the 10 by 10 square at (15, 25) rather than recentring it.
    EXPECT_EQ(toggle.button.getBounds(), juce::Rectangle<int>(15, 25, 10, 10));
}

TEST(UiContainer, FrameTitleStripAndPictureAppearOnlyWhenAsked)
{
    Container container;
    container.setSize(400, 150);
    container.title = "LFO";

    // Even with a title, nothing is painted at the strip's spot while drawFrame is off.
    EXPECT_TRUE(hasColour(paintInto(container), 5, 142, transparent)) << "no frame, no strip";

    container.drawFrame = true;
    const auto framed = paintInto(container);
    // The strip must match the frame colour exactly, while the frame's top edge allows 8 per
    // channel.
    EXPECT_TRUE(hasColour(framed, 5, 142, Palette::frame, 0)) << "title strip";
    EXPECT_TRUE(hasColour(framed, 200, 0, Palette::frame, 8)) << "top edge of the frame";
    // Inside the frame stays transparent, because the frame is not filled.
    EXPECT_TRUE(hasColour(framed, 200, 70, transparent)) << "no background";

    container.title = {};
    EXPECT_TRUE(hasColour(paintInto(container), 200, 142, transparent)) << "no strip without a title";

    container.drawFrame = false;
    container.image = juce::Image(juce::Image::ARGB, 7, 3, true);
    container.image.clear(container.image.getBounds(), juce::Colours::red);
    container.imagePosition = { 10, 20 };
    const auto pictured = paintInto(container);
    // The 7 by 3 image is stretched: the probe at offset (318, 48) lies inside the stretched area,
    // while the probes below lie just beyond its width and its height.
    EXPECT_TRUE(hasColour(pictured, 10 + 318, 20 + 48, juce::Colours::red, 0)) << "squeezed into 320 x 50";
    EXPECT_TRUE(hasColour(pictured, 10 + 322, 20 + 25, transparent));
    EXPECT_TRUE(hasColour(pictured, 10 + 100, 20 + 52, transparent));
}

TEST(UiEditorDialog, ButtonsAndTheNameFieldAreLaidOutInsideTheDialog)
{
    const std::unique_ptr<EditorDialog> dialogs[] = {
        EditorDialog::message("Title", "A message long enough to wrap onto a second line inside the dialog box."),
        EditorDialog::question("Title", "Sure?", "Yes"),
        EditorDialog::textInput("Title", "Name:", "Pad", "Save"),
    };
    for (const auto& dialog : dialogs)
    {
        // Bounds gather as the loop goes, so every button and the text field are checked against
        // all the parts placed before them.
        juce::RectangleList<int> occupied;
        for (const auto& button : dialog->getButtons())
        {
            EXPECT_FALSE(button->getBounds().isEmpty()) << button->getButtonText();
            EXPECT_TRUE(dialog->getLocalBounds().contains(button->getBounds()));
            EXPECT_FALSE(occupied.intersects(button->getBounds()));
            occupied.add(button->getBounds());
        }
        // The text field is checked only when the dialog has one, and it must come prefilled with
        // the default text given to textInput.
        if (auto* field = dialog->getTextField())
        {
            EXPECT_FALSE(field->getBounds().isEmpty());
            EXPECT_TRUE(dialog->getLocalBounds().contains(field->getBounds()));
            EXPECT_FALSE(occupied.intersects(field->getBounds()));
            EXPECT_EQ(field->getText(), "Pad");
        }
    }
}
