/*
 * Checks the editor's look-and-feel classes by drawing into transparent images and probing pixels
 * with hasColour. KnobGeometry supplies knob centre, radius, face and pointer sizes for a given
 * width, and onTrack uses it to find probe points on the knob's circular track. The drawing tests
 * cover the plain and detent knob looks and the fader; the preset-list tests cover the combo box
 * painting, font and tick shape and where its popup opens, and the last test pins the embedded
 * font, logo and circle assets.
 */
#include "resources/Assets.h"
#include "tests/plugin/UiTestSupport.h"
#include "ui/KnobDrawing.h"
#include "ui/LookAndFeel.h"
#include "ui/LookAndFeelDetent.h"
#include "ui/LookAndFeelPresetList.h"
#include "ui/Palette.h"

#include <gtest/gtest.h>

namespace
{
// The same sweep as the knob's slider uses, so angles probed here line up with what the editor
// draws.
constexpr float startAngle = 1.25f * juce::MathConstants<float>::pi;
constexpr float endAngle = 2.75f * juce::MathConstants<float>::pi;
const juce::Colour transparent{ 0x00000000 };

// Draws a knob of a 100-pixel-wide rotary area into a transparent image.
juce::Image drawKnob(juce::LookAndFeel& lookAndFeel, float sliderPos, bool enabled = true)
{
    // The slider only supplies the enabled state and the look; the draw area is 100 wide and 85
    // high at the origin.
    juce::Slider slider;
    slider.setLookAndFeel(&lookAndFeel);
    slider.setEnabled(enabled);
    juce::Image image(juce::Image::ARGB, 100, 100, true);
    juce::Graphics g(image);
    lookAndFeel.drawRotarySlider(g, 0, 0, 100, 85, sliderPos, startAngle, endAngle, slider);
    // The look is detached before returning, so the slider holds no reference to it when it goes.
    slider.setLookAndFeel(nullptr);
    return image;
}

// The geometry is for a 100-wide area at the origin, matching drawKnob, and the point is rounded
// to whole pixels for probing.
juce::Point<int> onTrack(float angle)
{
    const auto knob = KnobGeometry::forArea(0.0f, 0.0f, 100.0f);
    return knob.centre.getPointOnCircumference(knob.radius, angle).toInt();
}
} // namespace

TEST(UiKnobGeometry, CentreRadiusFaceAndPointerFollowTheWidth)
{
    struct Case
    {
        float width;
        juce::Point<float> centre;
        float radius, face, pointerLength, pointerThickness;
    };
    // Each case is computed for an area whose top-left is (10, 20); width 100 gives centre (60,
    // 66) and radius 31, width 200 gives (110, 116) and 81, and the 10-wide case pins what very
    // small widths produce.
    const Case cases[] = { { 100.0f, { 60.0f, 66.0f }, 31.0f, 36.0f, 25.0f, 3.0f },
                           { 200.0f, { 110.0f, 116.0f }, 81.0f, 88.0f, 75.0f, 6.0f },
                           { 10.0f, { 26.0f, 21.0f }, -3.0f, 0.2f, -9.0f, 0.3f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        const auto knob = KnobGeometry::forArea(10.0f, 20.0f, c.width);
        EXPECT_EQ(knob.centre, c.centre);
        EXPECT_FLOAT_EQ(knob.radius, c.radius);
        EXPECT_FLOAT_EQ(knob.faceDiameter, c.face);
        EXPECT_FLOAT_EQ(knob.pointerLength, c.pointerLength);
        EXPECT_FLOAT_EQ(knob.pointerThickness, c.pointerThickness);
    }
}

TEST(UiKnobDrawing, TheValueArcFaceAndPointerLandWhereTheGeometrySays)
{
    LookAndFeel look;
    // Halfway through the sweep is 2 pi, pointing straight up.
    const float middle = (startAngle + endAngle) / 2.0f;

    const auto half = drawKnob(look, 0.5f);
    // At half value, 0.3 past the start lies on the value arc, and 0.5 past the middle lies beyond
    // it, on the bare track.
    EXPECT_TRUE(hasColour(half, onTrack(startAngle + 0.3f).x, onTrack(startAngle + 0.3f).y, Palette::knobValue));
    EXPECT_TRUE(hasColour(half, onTrack(middle + 0.5f).x, onTrack(middle + 0.5f).y, Palette::knobTrack));
    // At the origin the knob centre is (50, 46), the width-100 case moved back by (10, 20), with a
    // track radius of 31.
    EXPECT_TRUE(hasColour(half, 50, 46 + 15, Palette::knobFace));    // inside the face
    EXPECT_TRUE(hasColour(half, 50, 46 - 22, Palette::knobFace));    // the pointer, straight up past the face
    EXPECT_TRUE(hasColour(half, 44, 46 - 22, transparent));          // beside the pointer
    EXPECT_TRUE(hasColour(half, 50, 46 + 31 + 5, transparent));      // the gap at the bottom
    EXPECT_TRUE(hasColour(half, 50 - 31 - 5, 46 - 22, transparent)); // outside the track

    // A disabled knob at full value shows track colour where the value arc would be.
    const auto disabled = drawKnob(look, 1.0f, false);
    EXPECT_TRUE(hasColour(disabled, onTrack(middle).x, onTrack(middle).y, Palette::knobTrack));
    const auto empty = drawKnob(look, 0.0f);
    EXPECT_TRUE(hasColour(empty, onTrack(startAngle + 0.3f).x, onTrack(startAngle + 0.3f).y, Palette::knobTrack));
}

TEST(UiKnobDrawing, TheDetentLookShowsOnlyAShortMarker)
{
    // The detent look lights only a short marker at the value: at half value the middle is lit and
    // 0.3 to either side shows plain track.
    LookAndFeelDetent look;
    const float middle = (startAngle + endAngle) / 2.0f;

    const auto centred = drawKnob(look, 0.5f);
    EXPECT_TRUE(hasColour(centred, onTrack(middle).x, onTrack(middle).y, Palette::knobValue));
    EXPECT_TRUE(hasColour(centred, onTrack(middle - 0.3f).x, onTrack(middle - 0.3f).y, Palette::knobTrack));
    EXPECT_TRUE(hasColour(centred, onTrack(middle + 0.3f).x, onTrack(middle + 0.3f).y, Palette::knobTrack));

    const auto atStart = drawKnob(look, 0.0f);
    // At zero the marker reaches slightly before the start angle.
    EXPECT_TRUE(hasColour(atStart, onTrack(startAngle - 0.05f).x, onTrack(startAngle - 0.05f).y, Palette::knobValue));

    const auto disabled = drawKnob(look, 0.5f, false);
    EXPECT_TRUE(hasColour(disabled, onTrack(middle).x, onTrack(middle).y, Palette::knobTrack));
}

TEST(UiFaderDrawing, TrackAboveTheThumbBackBelowAndACapAtTheThumb)
{
    LookAndFeel look;
    // The colours come from the look, so the probes follow whatever the look defines for track and
    // background.
    const auto track = look.findColour(juce::Slider::trackColourId);
    const auto back = look.findColour(juce::Slider::backgroundColourId);

    for (const auto style : { juce::Slider::LinearVertical, juce::Slider::LinearHorizontal })
    {
        SCOPED_TRACE(style);
        juce::Slider slider(style, juce::Slider::NoTextBox);
        slider.setLookAndFeel(&look);
        juce::Image image(juce::Image::ARGB, 40, 280, true);
        {
            juce::Graphics g(image);
            // The thumb position is 100 with minimum and maximum both at 250, drawn into a 40 by
            // 265 area.
            look.drawLinearSlider(g, 0, 0, 40, 265, 100.0f, 250.0f, 250.0f, style, slider);
        }
        slider.setLookAndFeel(nullptr);

        const bool vertical = style == juce::Slider::LinearVertical;
        // For the horizontal style every probe at x 20 falls on the track, which is why each row
        // then expects track colour.
        EXPECT_TRUE(hasColour(image, 20, 50, track));
        EXPECT_TRUE(hasColour(image, 20, 200, vertical ? back : track));
        EXPECT_TRUE(hasColour(image, 20, 121, vertical ? Palette::knobFace : track)); // the cap: 115 to 125
        // Columns 5 and 32 lie outside the track's width and stay transparent.
        EXPECT_TRUE(hasColour(image, 5, 50, transparent));
        EXPECT_TRUE(hasColour(image, 32, 50, transparent));
        if (vertical)
        {
            // The row crossing the cap must differ from the face colour by more than 8 in some
            // channel.
            EXPECT_FALSE(hasColour(image, 20, 117, Palette::knobFace, 8)); // the line across the cap
        }
    }
}

TEST(UiPresetListLook, AnAmberBoxInTheDotMatrixFontAndARingAsTick)
{
    LookAndFeelPresetList look;
    juce::ComboBox box;

    juce::Image image(juce::Image::ARGB, 200, 56, true);
    {
        juce::Graphics g(image);
        // The button area is the last 30 pixels of the width; the corner probes and one in the
        // button area all need exact box colour, so the fill covers the whole box, button
        // included.
        look.drawComboBox(g, 200, 56, false, 170, 0, 30, 56, box);
    }
    for (const auto& [x, y] : { std::pair{ 0, 0 }, { 199, 55 }, { 185, 28 } })
        EXPECT_TRUE(hasColour(image, x, y, Palette::presetBox, 0));

    const auto font = look.getComboBoxFont(box);
    EXPECT_FLOAT_EQ(font.getHeight(), 35.0f);
    EXPECT_EQ(font.getTypefacePtr()->getName(), "Doto");
    EXPECT_FLOAT_EQ(look.getPopupMenuFont().getHeight(), 18.0f);
    EXPECT_EQ(look.findColour(juce::ComboBox::textColourId), Palette::presetText);

    // The tick does not scale with the requested height: 10 and 100 give the same path, a ring
    // around (50, 50).
    const auto tick = look.getTickShape(10.0f);
    EXPECT_EQ(tick.toString(), look.getTickShape(100.0f).toString());
    const auto ring = tick.getBounds();
    EXPECT_NEAR(ring.getCentreX(), 50.0f, 0.5f);
    EXPECT_NEAR(ring.getWidth(), 53.0f, 1.0f); // radius 25 plus half the stroke of 3
    EXPECT_FALSE(tick.contains(50.0f, 50.0f)); // a ring, not a disc
    EXPECT_TRUE(tick.contains(75.0f, 50.0f));
}

TEST(UiPresetListLook, TheListOpensInsideThePluginEditorsScaledCanvas)
{
    ProcessorWithPresetFolder fixture;
    NuboAudioProcessorEditor editor(fixture.processor);
    LookAndFeelPresetList look;
    auto& box = editor.view.presetPanel.presetList;

    const auto options = juce::PopupMenu::Options().withTargetComponent(&box);
    // Without an explicit parent, the popup opens in the editor's mainContainer.
    EXPECT_EQ(look.getParentComponentForMenuOptions(options), &editor.view.mainContainer);

    juce::Component elsewhere;
    // A parent given in the options takes precedence over the editor's container.
    EXPECT_EQ(look.getParentComponentForMenuOptions(options.withParentComponent(&elsewhere)), &elsewhere);
    // The preset list must actually carry a LookAndFeelPresetList, or the cast yields null and the
    // comparison fails.
    EXPECT_EQ(&box.getLookAndFeel(), dynamic_cast<LookAndFeelPresetList*>(&box.getLookAndFeel()));
}

TEST(UiAssets, TheEmbeddedFilesAreTheFontsTheLogoAndTheCircle)
{
    // Exact byte sizes fail this test whenever an embedded file is replaced.
    EXPECT_EQ(Assets::rubikLightFontSize, 206700);
    EXPECT_EQ(Assets::dotoSemiBoldFontSize, 141060);
    EXPECT_EQ(Assets::circleSvgSize, 466);

    const auto rubik = juce::Typeface::createSystemTypefaceFor(Assets::rubikLightFont,
                                                               static_cast<size_t>(Assets::rubikLightFontSize));
    ASSERT_NE(rubik, nullptr);
    EXPECT_EQ(rubik->getName(), "Rubik");

    // The logo loads from memory as an image of 1280 by 200 with alpha, and its corner pixels are
    // fully transparent.
    const auto logo = juce::ImageFileFormat::loadFrom(Assets::logoImage, static_cast<size_t>(Assets::logoImageSize));
    ASSERT_TRUE(logo.isValid());
    EXPECT_EQ(logo.getWidth(), 1280);
    EXPECT_EQ(logo.getHeight(), 200);
    EXPECT_TRUE(logo.hasAlphaChannel());
    EXPECT_EQ(logo.getPixelAt(0, 0).getAlpha(), 0);
    EXPECT_EQ(logo.getPixelAt(1279, 199).getAlpha(), 0);
}
