#include "tests/host/ServerInput.h"

#include "tests/support/StressSupport.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

ServerInput::ServerInput() : display(XOpenDisplay(nullptr)) {}

ServerInput::~ServerInput()
{
    if (display != nullptr)
        XCloseDisplay(display);
}

bool ServerInput::isAvailable() const
{
    int event, error, major, minor;
    return display != nullptr && XTestQueryExtension(display, &event, &error, &major, &minor);
}

void ServerInput::click(juce::Point<int> screen, unsigned int button)
{
    XTestFakeMotionEvent(display, -1, screen.x, screen.y, 0);
    XFlush(display);
    runMessageLoopFor(100);
    for (const Bool press : { True, False })
    {
        XTestFakeButtonEvent(display, button, press, 0);
        XFlush(display);
        runMessageLoopFor(150);
    }
}

void ServerInput::pressKey(unsigned long keySymbol)
{
    const auto key = XKeysymToKeycode(display, keySymbol);
    for (const Bool press : { True, False })
    {
        XTestFakeKeyEvent(display, key, press, 0);
        XFlush(display);
        runMessageLoopFor(150);
    }
}

unsigned long ServerInput::focusWindow() const
{
    Window focused = None;
    int revert = 0;
    XGetInputFocus(display, &focused, &revert);
    return focused;
}

unsigned long ServerInput::windowAt(juce::Point<int> screen) const
{
    const auto root = DefaultRootWindow(display);
    Window innermost = root;
    Window child = None;
    int x = 0, y = 0;
    while (XTranslateCoordinates(display, root, innermost, screen.x, screen.y, &x, &y, &child) && child != None)
        innermost = child;
    return innermost;
}
