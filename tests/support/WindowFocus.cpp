/*
 * Implements settleWindowFocus on X11. A probe child takes the keyboard focus. A second X
 * connection, owned by WindowPoker, then keeps changing a property on the window so that JUCE's
 * own connection has data to read, and JUCE's system queue is drained after each change. This
 * repeats until the focus leaves the probe or ten seconds pass.
 */
#include "tests/support/WindowFocus.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Changes a property nobody reads on the window, so that its owner gets an event.
class WindowPoker
{
public:
    // The peer's native handle is the X window id, cast through a pointer-sized integer; the
    // connection is a new one to the default display.
    explicit WindowPoker(juce::ComponentPeer& peer)
        : display(XOpenDisplay(nullptr)),
          window(static_cast<Window>(reinterpret_cast<juce::pointer_sized_uint>(peer.getNativeHandle())))
    {
        // Without a connection the atom stays None, and isOpen() stops the wait before any poke.
        if (display != nullptr)
            property = XInternAtom(display, "NUBO_TEST_WAKE", False);
    }
    ~WindowPoker()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    WindowPoker(const WindowPoker&) = delete;
    WindowPoker& operator=(const WindowPoker&) = delete;

    bool isOpen() const { return display != nullptr; }

    void poke()
    {
        ++count;
        XChangeProperty(display, window, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&count), 1);
        // XSync waits until the server has handled the change, so its event is sent before JUCE's
        // queue is drained.
        XSync(display, False);
    }

private:
    Display* display;
    Window window;
    Atom property = None;
    long count = 0;
};
} // namespace

bool settleWindowFocus(juce::Component& window)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return false;
    WindowPoker poker(*peer);
    // The window takes the focus from the probe only if it wants it: for the wait, it does.
    const bool wanted = window.getWantsKeyboardFocus();
    window.setWantsKeyboardFocus(true);
    juce::Component probe;
    probe.setWantsKeyboardFocus(true);
    window.addAndMakeVisible(probe);
    probe.grabKeyboardFocus();

    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (poker.isOpen() && probe.hasKeyboardFocus(false) && juce::Time::getMillisecondCounter() < deadline)
    {
        poker.poke();
        // Dispatches until the queue reports nothing more, then yields before the next poke.
        while (juce::dispatchNextMessageOnSystemQueue(true))
        {
        }
        juce::Thread::yield();
    }
    // Read after the loop, so a timeout or a failed connection still returns true if the focus had
    // already moved.
    const bool settled = window.hasKeyboardFocus(false);
    window.removeChildComponent(&probe);
    window.setWantsKeyboardFocus(wanted);
    return settled;
}
