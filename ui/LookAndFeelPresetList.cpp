/*
 * The preset box's LookAndFeel sets its colours, its box and menu fonts, and a ring shape as the
 * menu tick. It paints the box as a plain filled rectangle. It chooses a parent for the popup
 * list, so the list opens on the editor's canvas when a target inside one is known.
 */
#include "ui/LookAndFeelPresetList.h"

#include "resources/Assets.h"
#include "ui/MenuPlacement.h"
#include "ui/Palette.h"

namespace
{
constexpr float boxFontHeight = 35.0f;
constexpr float menuFontHeight = 18.0f;

// If the embedded SVG cannot be parsed, the tick is an empty path, so no mark is drawn.
juce::Path circleOutline()
{
    const auto drawable =
        juce::Drawable::createFromImageData(Assets::circleSvg, static_cast<size_t>(Assets::circleSvgSize));
    return drawable != nullptr ? drawable->getOutlineAsPath() : juce::Path();
}
} // namespace

LookAndFeelPresetList::LookAndFeelPresetList()
{
    setColour(juce::ResizableWindow::backgroundColourId, Palette::background);
    setColour(juce::ComboBox::textColourId, Palette::presetText);

    tickShape = circleOutline();
    // The box text uses the embedded dot-matrix face at 35 points. Menu entries use a separate
    // 18-point font.
    listFontOptions = FontOptions(juce::Typeface::createSystemTypefaceFor(
                                      Assets::dotoSemiBoldFont, static_cast<size_t>(Assets::dotoSemiBoldFontSize)))
                          .withHeight(boxFontHeight);
}

LookAndFeelPresetList::~LookAndFeelPresetList() = default;

// The same ring is returned at every height asked for.
juce::Path LookAndFeelPresetList::getTickShape(float)
{
    return tickShape;
}

juce::Font LookAndFeelPresetList::getPopupMenuFont()
{
    return FontOptions(menuFontHeight, juce::Font::plain).toFont();
}

// The list becomes a child of the plug-in editor's scaled canvas, so it opens inside
// the plug-in window at the editor's scale rather than as a window of its own.
juce::Component* LookAndFeelPresetList::getParentComponentForMenuOptions(const juce::PopupMenu::Options& options)
{
    // Order of choice: a parent the options already name, then the canvas holding the target, then
    // the framework's default.
    if (auto* parent = options.getParentComponent())
        return parent;

    if (auto* target = options.getTargetComponent())
        if (auto* canvas = MenuPlacement::canvasOf(*target))
            return canvas;

    return juce::LookAndFeel_V4::getParentComponentForMenuOptions(options);
}

void LookAndFeelPresetList::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                         juce::ComboBox&)
{
    // Only a fill is drawn, with no outline or arrow.
    g.setColour(Palette::presetBox);
    g.fillRect(0, 0, width, height);
}

juce::Font LookAndFeelPresetList::getComboBoxFont(juce::ComboBox&)
{
    return listFontOptions.toFont();
}
