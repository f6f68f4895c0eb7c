#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Gives a window on the desktop the display's keyboard focus and waits until JUCE has
// handled the window's first focus event, after which every focus move inside the window
// is the test's own. Call it before anything delivers the window's messages.
//
// JUCE answers that event by giving the focus to the window's component, whichever of its
// children holds it then: handled late, it takes the focus from the field a test types
// into. And JUCE reads its X connection only when the socket has data, while that event
// arrives along with the reply to JUCE's own focus query, so it can wait unread until
// some unrelated event (a repaint) comes. So a probe child takes the focus, and the wait
// changes a property of the window from a connection of its own, which makes JUCE read
// its connection, until the focus has moved from the probe to the window (at most ten
// seconds). Returns whether it did.
bool settleWindowFocus(juce::Component& window);
