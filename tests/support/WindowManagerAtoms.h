#pragma once

// A display without a window manager (Xvfb) lacks the window manager's atoms, and JUCE
// then sets and reads window properties named by atom 0. The server answers with an
// error, and outside a standalone application JUCE leaves X errors to the default
// handler, which ends the process. Interning the atoms, and keeping a connection open
// so that the server keeps them, gives JUCE the display a desktop session has. Create
// one before the first window opens.
class WindowManagerAtoms
{
public:
    WindowManagerAtoms();
    ~WindowManagerAtoms();

    WindowManagerAtoms(const WindowManagerAtoms&) = delete;
    WindowManagerAtoms& operator=(const WindowManagerAtoms&) = delete;

private:
    struct _XDisplay* display;
};
