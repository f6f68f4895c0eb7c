#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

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
    // The left button pressed at one point, moved to another in steps and let go there.
    void drag(juce::Point<int> from, juce::Point<int> to);
    void pressKey(unsigned long keySymbol);
    // Keys pressed in order and let go in reverse, as a shortcut is typed (Control, then Z).
    void pressKeys(std::initializer_list<unsigned long> keySymbols);
    // Printable ASCII text, typed key by key (with Shift where the keyboard needs it).
    void typeText(const juce::String& text);

    // The window that holds the keyboard focus of the display.
    unsigned long focusWindow() const;
    // The innermost window at a point of the screen.
    unsigned long windowAt(juce::Point<int> screen) const;
    // Where a top-level window of that title is on the screen, if one is shown.
    std::optional<juce::Rectangle<int>> windowNamed(const juce::String& title) const;

private:
    void sendKey(unsigned long keySymbol, bool press, int pauseMilliseconds);

    struct _XDisplay* display;
};
