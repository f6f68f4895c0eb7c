/*
 * Exercises the plugin editor built on a processor from a preset-folder fixture. It checks the
 * rendered pixels at two scales, the bounds of the group boxes and controls, and that each
 * parameter maps to its own control. It also checks how the canvas scales with width, the
 * oscilloscope fed from the processor's output history, the default look and feel shared between
 * open editors, and the top-line notice for a refused state. Several tests take a snapshot before
 * reading derived positions or display samples, because those tests depend on the editor having
 * been painted once. The helpers turn knob angles into editor coordinates, build mouse events and
 * read a control's shown value.
 */
#include "presets/StateBlock.h"
#include "tests/plugin/UiTestSupport.h"
#include "ui/KnobDrawing.h"
#include "ui/Palette.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Expected colours of the logo's cloud and letters. The probes below compare against them with
// tolerances of 6 and 8, looser than the palette probes.
const juce::Colour logoCloud{ 0xffec782f };
const juce::Colour logoLetters{ 0xfff2f7f8 };

// A point on a knob's track at an angle (clockwise from twelve o'clock), in editor coordinates.
juce::Point<float> pointOnTrack(NuboAudioProcessorEditor& editor, RotaryKnob& knob, float angle)
{
    auto& slider = knob.slider;
    // The slider's drawing area comes from its look and feel's layout. A KnobGeometry is built
    // from that area's origin and width, and the point at the given radius and angle is then
    // mapped from slider to editor coordinates so it can index an editor snapshot.
    const auto area = slider.getLookAndFeel().getSliderLayout(slider).sliderBounds.toFloat();
    const auto geometry = KnobGeometry::forArea(area.getX(), area.getY(), area.getWidth());
    const auto point = geometry.centre.getPointOnCircumference(geometry.radius, angle);
    return editor.getLocalPoint(&slider, point);
}

// Builds a left-button event from the main mouse source, with the target as both event and
// original component and both times set to now. The dragged flag is set only when the position
// differs from the down position.
juce::MouseEvent mouseEvent(juce::Component& target, juce::Point<float> position, juce::Point<float> downPosition,
                            int clicks)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position,
                            juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f,
                            0.0f, 0.0f, &target, &target, now, downPosition, now, clicks, position != downPosition);
}

// The value a control shows: a knob's or fader's position, a toggle's 1 or 0.
double shownValue(juce::Component& control)
{
    // Anything that is neither a RotaryKnob nor a VerticalSlider is cast by reference to
    // ToggleButton, so any other control type throws std::bad_cast.
    if (auto* knob = dynamic_cast<RotaryKnob*>(&control))
        return knob->slider.getValue();
    if (auto* fader = dynamic_cast<VerticalSlider*>(&control))
        return fader->slider.getValue();
    return dynamic_cast<ToggleButton&>(control).button.getToggleState() ? 1.0 : 0.0;
}

float driveAmount(NuboAudioProcessor& processor)
{
    return parameterValue(processor, Param::driveAmount);
}
} // namespace

// Members are built in declaration order: the fixture first, then the reference to its processor,
// then the editor on that processor. The editor is therefore destroyed before the processor it
// refers to.
class EditorTest : public testing::Test
{
protected:
    // Renders the whole editor with its children at the given scale. At scale 2 the 1064×604
    // design becomes a 2128×1208 image.
    juce::Image snapshot(float scale) { return editor.createComponentSnapshot(editor.getLocalBounds(), true, scale); }

    ProcessorWithPresetFolder fixture;
    NuboAudioProcessor& processor = fixture.processor;
    NuboAudioProcessorEditor editor{ processor };
};

TEST_F(EditorTest, TheSnapshotShowsTheLayoutAndLookAtBothScales)
{
    // One expected pixel: a point in design coordinates, its colour and the tolerance handed to
    // hasColour.
    struct Probe
    {
        const char* what;
        juce::Point<float> point;
        juce::Colour colour;
        int tolerance;
    };
    // Angles run clockwise from twelve o'clock, so twoPi is twelve o'clock after a full turn.
    // startAngle is where a knob's track begins, and the detent probes sit 0.03 and 0.6 radians
    // past it.
    const float start = RotaryKnob::startAngle;
    const float top = juce::MathConstants<float>::twoPi;
    const Probe probes[] = {
        { "window background", { 2, 2 }, Palette::background, 0 },
        { "gap between the boxes", { 321, 200 }, Palette::background, 0 },
        { "amber preset box", { 520, 70 }, Palette::presetBox, 0 },
        { "value arc of a full knob", pointOnTrack(editor, editor.view.knob(Param::filterFreq), top),
          Palette::knobValue, 2 },
        { "bare track of an empty knob", pointOnTrack(editor, editor.view.knob(Param::oscMix), top), Palette::knobTrack,
          2 },
        { "detent marker", pointOnTrack(editor, editor.view.knob(Param::filterType), start + 0.03f), Palette::knobValue,
          2 },
        { "track beside the marker", pointOnTrack(editor, editor.view.knob(Param::filterType), start + 0.6f),
          Palette::knobTrack, 2 },
        { "OSC 2 title strip", { 12, 392 }, Palette::frame, 0 },
        { "FILTER title strip", { 550, 592 }, Palette::frame, 0 },
        { "unframed box has no strip", { 12, 247 }, Palette::background, 0 },
        { "logo cloud", { 32.5f, 590.0f }, logoCloud, 6 },
        { "logo letter", { 83.0f, 580.0f }, logoLetters, 8 },
        { "logo background is transparent", { 300, 560 }, Palette::background, 2 },
    };

    // Each design point is scaled and then truncated by toInt. The logo cloud at (32.5, 590) lands
    // on pixel (32, 590) at scale 1 and on (65, 1180) at scale 2.
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = snapshot(scale);
        // The size is asserted first so that every scaled probe lies inside the image.
        ASSERT_EQ(image.getWidth(), juce::roundToInt(1064 * scale));
        ASSERT_EQ(image.getHeight(), juce::roundToInt(604 * scale));
        for (const auto& probe : probes)
        {
            SCOPED_TRACE(juce::String(probe.what) + " at scale " + juce::String(scale));
            const auto pixel = (probe.point * scale).toInt();
            EXPECT_TRUE(hasColour(image, pixel.x, pixel.y, probe.colour, probe.tolerance));
        }
    }
}

TEST_F(EditorTest, ContainersAndDerivedControlPositionsFollowTheCanvas)
{
    // At the design size the main container fills the editor, and every group box bound is in
    // design coordinates.
    EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(0, 0, 1064, 604));
    const std::pair<Container*, juce::Rectangle<int>> containers[] = {
        { &editor.view.mainContainer, { 0, 0, 1064, 604 } },
        { &editor.view.presetContainer, { 5, 5, 533, 115 } },
        { &editor.view.vibratoNoiseContainer, { 5, 125, 314, 130 } },
        { &editor.view.oscContainer, { 5, 255, 314, 145 } },
        { &editor.view.glideContainer, { 5, 405, 314, 145 } },
        { &editor.view.lfoContainer, { 324, 125, 212, 145 } },
        { &editor.view.envContainer, { 324, 275, 212, 325 } },
        { &editor.view.masterContainer, { 541, 5, 518, 265 } },
        { &editor.view.filterContainer, { 541, 275, 518, 325 } },
    };
    for (const auto& [container, bounds] : containers)
        EXPECT_EQ(container->getBounds(), bounds);

    // Painted once before the derived child bounds are read. Those bounds are relative to their
    // parent: presetPanel sits at the preset box's origin, two pixels narrower and shorter than
    // the 533×115 box.
    snapshot(1.0f);
    EXPECT_EQ(editor.view.presetPanel.getBounds(), juce::Rectangle<int>(0, 0, 531, 113));
    EXPECT_EQ(editor.view.knob(Param::outputLevel).getBounds(), juce::Rectangle<int>(416, 5, 100, 120));
    EXPECT_EQ(editor.view.knob(Param::driveAmount).getBounds(), juce::Rectangle<int>(145, 5, 200, 240));
    // The 100×100 display sits at x 50 inside the 200-wide drive knob, leaving 50 on each side.
    EXPECT_EQ(editor.view.knob(Param::driveAmount).waveformDisplay.getBounds(), juce::Rectangle<int>(50, 61, 100, 100));
    EXPECT_EQ(editor.view.toggle(Param::polyMode).getPosition(), juce::Point<int>(15, 120));
    EXPECT_GE(editor.view.toggle(Param::polyMode).getWidth(), 40);
    // Compares look-and-feel objects by identity, not by their settings.
    EXPECT_EQ(&editor.view.knob(Param::glideMode).getLookAndFeel(), &editor.view.knob(Param::octave).getLookAndFeel());
    EXPECT_NE(&editor.view.knob(Param::glideMode).getLookAndFeel(),
              &editor.view.knob(Param::glideRate).getLookAndFeel());
}

// Every parameter has a control of its own in a group box, showing the parameter's value.
TEST_F(EditorTest, EveryParameterHasItsOwnControlShowingItsValue)
{
    // Every parameter is moved off its default first, so a control still showing a default value
    // fails the comparison.
    moveEveryParameterFromItsDefault(processor);
    std::set<juce::Component*> controls;
    for (int i = 0; i < Param::count; ++i)
    {
        const auto parameter = static_cast<Param::Index>(i);
        SCOPED_TRACE(Param::table[static_cast<size_t>(i)].id);
        auto& control = editor.view.control(parameter);
        // insert reports false for a pointer already in the set, so two parameters sharing one
        // control fail here.
        EXPECT_TRUE(controls.insert(&control).second);
        EXPECT_NE(dynamic_cast<Container*>(control.getParentComponent()), nullptr);

        EXPECT_FLOAT_EQ(static_cast<float>(shownValue(control)), parameterValue(processor, parameter));
    }
}

TEST_F(EditorTest, TheCanvasScalesWithTheWidthBetweenHalfAndFourTimes)
{
    // Widths 300 and 6000 lie outside the limits checked below, yet the scale still stops at 0.5
    // and 4. Heights use integer division; for example, 532 × 604 / 1064 gives 302.
    const std::pair<int, float> cases[] = { { 532, 0.5f },  { 1064, 1.0f }, { 2128, 2.0f },
                                            { 4256, 4.0f }, { 300, 0.5f },  { 6000, 4.0f } };
    for (const auto& [width, scale] : cases)
    {
        SCOPED_TRACE(width);
        editor.setBounds(0, 0, width, width * 604 / 1064);
        // mat00 and mat11 are the affine transform's x and y scale factors.
        EXPECT_FLOAT_EQ(editor.view.mainContainer.getTransform().mat00, scale);
        EXPECT_FLOAT_EQ(editor.view.mainContainer.getTransform().mat11, scale);
    }

    auto* constrainer = editor.getConstrainer();
    EXPECT_EQ(constrainer->getMinimumWidth(), 532);
    EXPECT_EQ(constrainer->getMaximumWidth(), 4256);
    EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), 1064.0 / 604.0);
}

TEST_F(EditorTest, TheOscilloscopeGetsTheNewestSamplesOfTheShownChannel)
{
    // firstShown and numShown give the first value expected in the display and how many entries
    // the copy should fill.
    struct Case
    {
        const char* what;
        bool mono;
        int historySize;
        int samplesWritten;
        int firstShown;
        int numShown;
    };
    // For example, 1100 samples written into a 1000-sample history keep values 100 to 1099, and
    // the newest 256 are 844 to 1099. With a history of 100 and 150 written, only 50 to 149
    // remain, so just 100 entries change. "not prepared yet" must run first, because the later
    // cases prepare the history and nothing here unprepares it.
    const Case cases[] = {
        { "not prepared yet", false, 0, 0, 0, 0 },
        { "write position back at 0", false, 1000, 1000, 744, 256 },
        { "newest samples wrap around the end", false, 1000, 1100, 844, 256 },
        { "history shorter than the display", false, 100, 150, 50, 100 },
        { "a mono bus shows its only channel", true, 1000, 600, 344, 256 },
    };
    // Marks the display entries the copy must leave alone.
    constexpr float untouched = 99.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int channels = c.mono ? 1 : 2;
        // The bus layout is set on every case because the cases switch between mono and stereo.
        ASSERT_TRUE(processor.setChannelLayoutOfBus(
            false, 0, c.mono ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo()));
        if (c.historySize > 0)
            processor.outputHistory.prepare(channels, c.historySize);

        // Channel 0 holds -k and channel 1 holds k for the k-th sample written.
        juce::AudioBuffer<float> block(channels, c.samplesWritten);
        for (int k = 0; k < c.samplesWritten; ++k)
        {
            // In stereo, channel 0 is negative and channel 1 is positive. The expected values are
            // positive, so they show that channel 1 is the one displayed.
            block.setSample(0, k, c.mono ? static_cast<float>(k) : -static_cast<float>(k));
            if (!c.mono)
                block.setSample(1, k, static_cast<float>(k));
        }
        processor.outputHistory.write(block);

        auto& samples = editor.view.knob(Param::driveAmount).waveformDisplay.samples;
        // Refilled before each copy so that entries left over from the previous case cannot pass
        // as copied.
        std::fill(samples.begin(), samples.end(), untouched);
        editor.view.copyNewestSamples();

        for (int i = 0; i < static_cast<int>(samples.size()); ++i)
        {
            const float expected = i < c.numShown ? static_cast<float>(c.firstShown + i) : untouched;
            ASSERT_EQ(samples[static_cast<size_t>(i)], expected) << "entry " << i;
        }
    }
}

TEST_F(EditorTest, PaintingTheEditorRefreshesTheOscilloscope)
{
    processor.outputHistory.prepare(2, 1000);
    juce::AudioBuffer<float> block(2, 300);
    block.clear();
    // Only the last sample written on channel 1 is non-zero. The final display entry equalling it
    // shows that painting copied the newest sample into the last slot.
    block.setSample(1, 299, 0.5f);
    processor.outputHistory.write(block);

    snapshot(1.0f);

    EXPECT_EQ(editor.view.knob(Param::driveAmount).waveformDisplay.samples.back(), 0.5f);
}

TEST_F(EditorTest, DraggingOnTheOscilloscopeTurnsTheDriveKnobAndDoubleClickResetsIt)
{
    // Painted once so the display is laid out inside the drive knob before the events arrive.
    snapshot(1.0f);
    auto& display = editor.view.knob(Param::driveAmount).waveformDisplay;
    ASSERT_EQ(display.getParentComponent(), &editor.view.knob(Param::driveAmount));
    ASSERT_EQ(driveAmount(processor), 0.0f);

    // Drags 50 pixels upward in two steps from (50, 50). The drive must rise above 10, and a
    // double-click must return it to 0, its starting value.
    const juce::Point<float> down(50, 50);
    display.mouseDown(mouseEvent(display, down, down, 1));
    display.mouseDrag(mouseEvent(display, { 50, 25 }, down, 1));
    display.mouseDrag(mouseEvent(display, { 50, 0 }, down, 1));
    display.mouseUp(mouseEvent(display, { 50, 0 }, down, 1));
    EXPECT_GT(driveAmount(processor), 10.0f);

    display.mouseDoubleClick(mouseEvent(display, down, down, 2));
    EXPECT_EQ(driveAmount(processor), 0.0f);
}

TEST(EditorLookAndFeel, OpenEditorsShareOneDefaultLookAndFeelAndTheLastOneRestoresJuces)
{
    // ::LookAndFeel is the global-namespace class, distinct from juce::LookAndFeel. The check is
    // whether the current default is one of ours.
    const auto ourLookIsInstalled = []
    { return dynamic_cast<::LookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr; };
    const auto defaultTypefaceName = []
    { return juce::LookAndFeel::getDefaultLookAndFeel().getTypefaceForFont(juce::Font(15.0f))->getName(); };

    ProcessorWithPresetFolder first, second;
    auto firstEditor = std::make_unique<NuboAudioProcessorEditor>(first.processor);
    auto* shared = &juce::LookAndFeel::getDefaultLookAndFeel();
    ASSERT_TRUE(ourLookIsInstalled());
    EXPECT_EQ(defaultTypefaceName(), "Rubik");
    EXPECT_EQ(shared->findColour(juce::ResizableWindow::backgroundColourId), Palette::background);

    // The second editor reuses the installed object, and closing the first keeps it. Only closing
    // the last editor restores JUCE's own default, and opening a new editor installs ours again.
    auto secondEditor = std::make_unique<NuboAudioProcessorEditor>(second.processor);
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), shared);
    firstEditor.reset();
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), shared);

    secondEditor.reset();
    EXPECT_FALSE(ourLookIsInstalled());
    EXPECT_NE(defaultTypefaceName(), "Rubik");

    NuboAudioProcessorEditor reopened(first.processor);
    EXPECT_TRUE(ourLookIsInstalled());
}

// A state the processor refused is told on the top line, over the captions, in the
// notice's words, until a preset load replaces the sound; opening the editor later shows it
// too. Without a refused state the line is not there at all.
TEST_F(EditorTest, ARefusedStateIsToldOnTheTopLineUntilThePresetChanges)
{
    auto& line = editor.view.restoreNotice;
    EXPECT_FALSE(line.isVisible());

    // A state one byte larger than StateBlock::maxBytes is refused, which sets the processor's
    // notice.
    restore(processor, juce::MemoryBlock(StateBlock::maxBytes + 1));
    NuboAudioProcessorEditor openedLater(processor);
    // Only the first editor's line is refreshed. The editor opened after the refusal must already
    // show the notice from its construction.
    line.refresh(); // the view's timer does this every tenth of a second
    for (auto* view : { &editor.view, &openedLater.view })
    {
        EXPECT_TRUE(view->restoreNotice.isVisible());
        EXPECT_EQ(view->restoreNotice.getText(), processor.restoreNotice.getText());
        EXPECT_EQ(view->restoreNotice.getBounds().getY(), 0);
        // The line starts at the top and reaches at least to the right edge of the tuning menu's
        // caption, so it lies over the captions.
        EXPECT_GE(view->restoreNotice.getRight(), view->tuningMenu.caption.getRight());
    }

    // Loading a preset clears the processor's notice, and the next refresh hides the line.
    processor.presetManager->loadPreset("Init", 0);
    line.refresh();
    EXPECT_FALSE(line.isVisible());
}
