#pragma once

#include "state/ModelNotifier.h"
#include "state/MpeConfiguration.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's side of MPE: its item of the background menu ("MPE", with the lower zone
// of 15 channels, the upper zone of 15 and off) and the caption "MPE" on the top line
// while a zone is on. With MPE off the caption is hidden, so the editor looks as it does
// without it. A configuration message from a controller shows at the notifier's next tick.
class MpeMenu : private ModelNotifier::Subscriber
{
public:
    MpeMenu(MpeConfiguration& configuration, ModelNotifier& notifier);
    ~MpeMenu() override;

    void addItems(juce::PopupMenu& menu);

    juce::Label caption;
    // Called when the caption appears or disappears, for the editor to lay out the top line.
    std::function<void()> onCaptionShown;

private:
    void takePendingNews() override { showCaption(); }
    void showCaption();
    void useZone(int master, int members);
    void turnOff();

    MpeConfiguration& mpe;
    ModelNotifier& modelNotifier;
};
