/*
 * Drives the X display as a user would, through XTest, and asks the server about its windows. One
 * display connection, opened at construction and closed in the destructor, serves every method.
 * Input methods fake motion, button or key events, flush them to the server at once, then run the
 * message loop so this process's windows can handle them. Only isAvailable and the destructor
 * check the connection, so callers test isAvailable before anything else.
 */
#include "tests/host/ServerInput.h"

#include "tests/support/StressSupport.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// With no name, Xlib uses the DISPLAY environment variable; display is null when it cannot
// connect.
ServerInput::ServerInput() : display(XOpenDisplay(nullptr)) {}

ServerInput::~ServerInput()
{
    if (display != nullptr)
        XCloseDisplay(display);
}

bool ServerInput::isAvailable() const
{
    int event, error, major, minor;
    // The extension is queried only when a connection exists.
    return display != nullptr && XTestQueryExtension(display, &event, &error, &major, &minor);
}

void ServerInput::click(juce::Point<int> screen, unsigned int button)
{
    // Screen -1 means the current screen. The pointer moves first and settles before the button
    // goes down, and the press and the release each get a pause.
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

void ServerInput::drag(juce::Point<int> from, juce::Point<int> to)
{
    constexpr int steps = 10;
    XTestFakeMotionEvent(display, -1, from.x, from.y, 0);
    XTestFakeButtonEvent(display, 1, True, 0);
    XFlush(display);
    runMessageLoopFor(100);
    for (int step = 1; step <= steps; ++step)
    {
        // Integer steps from start to end: from (0, 0) to (100, 50), step 1 gives (10, 5), and
        // step 10 lands exactly on the end point.
        const auto at = from + (to - from) * step / steps;
        XTestFakeMotionEvent(display, -1, at.x, at.y, 0);
        XFlush(display);
        runMessageLoopFor(30);
    }
    XTestFakeButtonEvent(display, 1, False, 0);
    XFlush(display);
    runMessageLoopFor(150);
}

void ServerInput::sendKey(unsigned long keySymbol, bool press, int pauseMilliseconds)
{
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, keySymbol), press ? True : False, 0);
    XFlush(display);
    runMessageLoopFor(pauseMilliseconds);
}

void ServerInput::pressKey(unsigned long keySymbol)
{
    pressKeys({ keySymbol });
}

void ServerInput::pressKeys(std::initializer_list<unsigned long> keySymbols)
{
    for (const auto keySymbol : keySymbols)
        sendKey(keySymbol, true, 30);
    // Keys are let go in reverse order, each with a longer pause than the presses.
    for (auto keySymbol = std::rbegin(keySymbols); keySymbol != std::rend(keySymbols); ++keySymbol)
        sendKey(*keySymbol, false, 150);
}

// A printable ASCII character's key symbol is its code; a key whose unshifted symbol is
// another one (a capital, '_', ':') is typed with Shift. Typed at a typist's pace.
void ServerInput::typeText(const juce::String& text)
{
    constexpr int pause = 15;
    for (const auto character : text)
    {
        const auto keySymbol = static_cast<unsigned long>(character);
        // Compares the key's unshifted symbol with the wanted one: for 'A' the key's unshifted
        // symbol is 'a', which differs, so Shift is held; for 'a' they match and it is not.
        const bool shifted = XkbKeycodeToKeysym(display, XKeysymToKeycode(display, keySymbol), 0, 0) != keySymbol;
        if (shifted)
            sendKey(XK_Shift_L, true, pause);
        sendKey(keySymbol, true, pause);
        sendKey(keySymbol, false, pause);
        if (shifted)
            sendKey(XK_Shift_L, false, pause);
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
    // Each call names the child of the current window that contains the point; descending until
    // there is none gives the innermost window.
    while (XTranslateCoordinates(display, root, innermost, screen.x, screen.y, &x, &y, &child) && child != None)
        innermost = child;
    return innermost;
}

std::optional<juce::Rectangle<int>> ServerInput::windowNamed(const juce::String& title) const
{
    const auto root = DefaultRootWindow(display);
    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    std::optional<juce::Rectangle<int>> found;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) == 0)
        return found;
    // Only direct children of the root are examined, and the loop stops at the first match.
    for (unsigned int i = 0; i < count && !found; ++i)
    {
        // JUCE names its windows in UTF-8, which XFetchName does not return.
        XTextProperty name{};
        XWindowAttributes attributes;
        // The name is read as nitems bytes of UTF-8, and only a viewable window counts.
        if (XGetWMName(display, children[i], &name) != 0 && name.value != nullptr &&
            title == juce::String::fromUTF8(reinterpret_cast<const char*>(name.value), static_cast<int>(name.nitems)) &&
            XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
            found = juce::Rectangle<int>(attributes.x, attributes.y, attributes.width, attributes.height);
        // Each name is freed, whether or not it matched.
        if (name.value != nullptr)
            XFree(name.value);
    }
    XFree(children);
    return found;
}
