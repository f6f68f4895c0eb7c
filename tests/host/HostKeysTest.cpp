// What a host sees of its keys once the user has clicked a knob in Nubo's editor: the
// editor sits in a window of the host's, whose own part holds the keyboard focus, and the
// clicks and keys go through the X server (XTest) as a user's do. Needs a display (Xvfb
// in the tests).
#include "tests/host/ConformanceSupport.h"
#include "tests/host/ServerInput.h"
#include "tests/support/WindowFocus.h"
#include "tests/support/WindowManagerAtoms.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

namespace
{
constexpr int hostStripHeight = 40;
const juce::Point<int> hostStripPoint{ 200, 20 };

// The host's own part of its window (a track list, a transport bar) above the plug-in's
// editor: it takes the keyboard focus and counts the space bars it gets.
class HostPanel : public juce::Component
{
public:
    explicit HostPanel(juce::Component& pluginEditor) : editor(pluginEditor)
    {
        setWantsKeyboardFocus(true);
        addAndMakeVisible(editor);
        editor.setTopLeftPosition(0, hostStripHeight);
        fitEditor();
    }

    void childBoundsChanged(juce::Component*) override { fitEditor(); }

    bool keyPressed(const juce::KeyPress& key) override
    {
        if (key.isKeyCode(juce::KeyPress::spaceKey))
            ++spaceBars;
        return true;
    }

    juce::Component& editor;
    int spaceBars = 0;

private:
    void fitEditor() { setSize(editor.getWidth(), editor.getHeight() + hostStripHeight); }
};

class HostWindow : public juce::DocumentWindow
{
public:
    explicit HostWindow(HostPanel& panel) : DocumentWindow("Host", juce::Colours::grey, 0)
    {
        setUsingNativeTitleBar(false);
        setTitleBarHeight(0);
        setContentNonOwned(&panel, true);
        setTopLeftPosition(20, 20);
        setVisible(true);
    }
};

class HostKeys : public testing::TestWithParam<HostedFormat>
{
};
} // namespace

TEST_P(HostKeys, AClickOnAKnobTakesTheDisplaysFocusAndTheHostNoLongerGetsTheSpaceBar)
{
    const WindowManagerAtoms atoms;
    ServerInput input;
    if (!input.isAvailable())
        GTEST_SKIP() << "no display with the XTest extension";

    HostedPlugin plugin(GetParam());
    juce::String error;
    auto instance = plugin.createInstance(48000.0, 256, error);
    ASSERT_NE(instance, nullptr) << error;
    std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    HostPanel panel(*editor);
    HostWindow window(panel);
    ASSERT_TRUE(settleWindowFocus(window));
    panel.grabKeyboardFocus();
    runMessageLoopFor(400);

    // The framework's host keeps the display's focus in a window of its own (a key proxy
    // of its embedding component), as a host's toolkit does.
    const auto dial = editor->getScreenPosition() + vibratoDial;
    const auto pluginWindow = input.windowAt(dial);
    ASSERT_NE(pluginWindow, reinterpret_cast<juce::pointer_sized_uint>(window.getWindowHandle()));
    ASSERT_NE(input.focusWindow(), pluginWindow);
    input.pressKey(XK_space);
    ASSERT_EQ(panel.spaceBars, 1) << "the host's own part does not get the keys to begin with";

    input.click(dial, 1);
    EXPECT_EQ(input.focusWindow(), pluginWindow);
    input.pressKey(XK_space);
    EXPECT_EQ(panel.spaceBars, 1);
    EXPECT_TRUE(panel.hasKeyboardFocus(false)); // the host's framework still believes it has the keys

    // Nor does a click on the host's own part bring them back in this host: its framework
    // takes the focus only when it is outside its window, and the plug-in's is inside.
    input.click(panel.getScreenPosition() + hostStripPoint, 1);
    EXPECT_EQ(input.focusWindow(), pluginWindow);
    input.pressKey(XK_space);
    EXPECT_EQ(panel.spaceBars, 1);

    editor.reset();
    runMessageLoopFor(50);
}

INSTANTIATE_TEST_SUITE_P(Formats, HostKeys, testing::Values(HostedFormat::vst3, HostedFormat::lv2), formatTestName);
