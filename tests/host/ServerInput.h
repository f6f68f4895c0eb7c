#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The Vibrato knob's dial in Nubo's editor at 1x: its group box at (5, 125), the knob at
// (50, 5) in it, the dial's centre 50 pixels right of it and 60 down.
inline const juce::Point<int> vibratoDial{ 105, 190 };

// The X server's mouse and keyboard, moved, clicked and typed on as a user's (XTest), and
// what the server says of its windows. Each step runs the message loop for a while, so
// that the windows of this process handle what the server sent them.
class ServerInput
{
public:
    ServerInput();
    ~ServerInput();

    ServerInput(const ServerInput&) = delete;
    ServerInput& operator=(const ServerInput&) = delete;

    bool isAvailable() const;

    void click(juce::Point<int> screen, unsigned int button);
    void pressKey(unsigned long keySymbol);

    // The window that holds the keyboard focus of the display.
    unsigned long focusWindow() const;
    // The innermost window at a point of the screen.
    unsigned long windowAt(juce::Point<int> screen) const;

private:
    struct _XDisplay* display;
};
