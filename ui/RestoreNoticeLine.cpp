/*
 * Shows a RestoreNotice's text as a caption line that hides itself while that text is empty.
 */
#include "ui/RestoreNoticeLine.h"

#include "ui/Captions.h"

RestoreNoticeLine::RestoreNoticeLine(const RestoreNotice& shown) : notice(shown)
{
    styleTopLineCaption(*this, juce::Justification::centredLeft);
    setColour(juce::Label::textColourId, Palette::knobValue);
    setColour(juce::Label::backgroundColourId, Palette::background);
    setMinimumHorizontalScale(0.7f);
}

bool RestoreNoticeLine::refresh()
{
    const auto text = notice.getText();
    if (text != getText())
        setText(text, juce::dontSendNotification);
    const bool show = text.isNotEmpty();
    // Returns true only when visibility changed, so the caller needs to lay out again only then.
    if (show == isVisible())
        return false;
    setVisible(show);
    return true;
}
