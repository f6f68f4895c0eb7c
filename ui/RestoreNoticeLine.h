#pragma once

#include "state/RestoreNotice.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The notice of a refused state on the editor's top line, over the captions, for as long as
// the notice lasts; hidden (and so drawing nothing) otherwise.
class RestoreNoticeLine : public juce::Label
{
public:
    explicit RestoreNoticeLine(const RestoreNotice& shown);

    // Shows the notice's current text, or hides the line when there is none. Returns whether
    // the line was shown or hidden by this call.
    bool refresh();

private:
    const RestoreNotice& notice;
};
