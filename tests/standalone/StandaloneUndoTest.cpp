// The Standalone as a user drives it, through the X server (XTest): the mouse drags a
// knob, the Options menu loads a saved state from a file (the route by which a
// Standalone user replaces the sound: its MIDI input is ALSA's, which the test machine
// lacks, and the framework's JACK device carries no MIDI), and Ctrl+Z is typed. The
// load replaces the project, so the undo reaches nothing before it. What the instance
// holds is read back as a user would, from states saved through the same menu.
//
// Run by undo-check.sh, which starts the Standalone on a JACK server; needs a display with
// the XTest extension (Xvfb) and the folder with the state to load in NUBO_WORK.
#include "tests/host/ServerInput.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Places in the Standalone's window (framework-drawn, resizable: a 4-pixel border and a
// 26-pixel title bar), from its top-left corner.
const juce::Point<int> editorOrigin{ 4, 30 };
const juce::Point<int> optionsButton{ 38, 15 };
const juce::Point<int> saveStateItem{ 133, 56 };
const juce::Point<int> loadStateItem{ 133, 78 };
// The file name box of the framework's file chooser, from the dialog's top-left corner.
const juce::Point<int> fileNameBox{ 309, 437 };

// The parameters element of a state file (the preset bar's fields and every parameter's
// value; the block frames its XML document after an 8-byte header), or none.
std::unique_ptr<juce::XmlElement> parametersIn(const juce::File& stateFile)
{
    juce::MemoryBlock block;
    if (!stateFile.loadFileAsData(block) || block.getSize() <= 8)
        return nullptr;
    auto document = juce::parseXML(
        juce::String::fromUTF8(static_cast<const char*>(block.getData()) + 8, static_cast<int>(block.getSize()) - 9));
    if (document == nullptr)
        return nullptr;
    if (auto* parameters = document->getChildByName("Parameters"))
        return std::make_unique<juce::XmlElement>(*parameters);
    return nullptr;
}

double valueIn(const juce::XmlElement& parameters, const juce::String& id)
{
    if (auto* parameter = parameters.getChildByAttribute("id", id))
        return parameter->getDoubleAttribute("value");
    return std::numeric_limits<double>::quiet_NaN();
}

class StandaloneUndo : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!input.isAvailable())
            GTEST_SKIP() << "no display with the XTest extension";
        ASSERT_TRUE(work.isDirectory()) << "NUBO_WORK names no folder";
    }

    // A window of that title, once it is shown (within the time given).
    std::optional<juce::Rectangle<int>> waitForWindow(const juce::String& title, int milliseconds)
    {
        for (int waited = 0; waited < milliseconds; waited += 100)
        {
            if (auto shown = input.windowNamed(title))
                return shown;
            juce::Thread::sleep(100);
        }
        return input.windowNamed(title);
    }

    // Options, then one of its items, until the item's dialog shows. The framework's menu
    // may let a click pass unseen in its first moments, so a user clicks again.
    std::optional<juce::Rectangle<int>> openDialog(juce::Point<int> item, const juce::String& dialogTitle)
    {
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            if (!input.windowNamed("menu"))
                input.click(window.getTopLeft() + optionsButton, 1);
            if (!waitForWindow("menu", 3000))
                continue;
            juce::Thread::sleep(400);
            input.click(window.getTopLeft() + item, 1);
            if (auto dialog = waitForWindow(dialogTitle, 3000))
                return dialog;
        }
        return std::nullopt;
    }

    // The file's full path typed into the file chooser's name box: Return goes to the
    // file's folder, Return again takes the file.
    bool chooseStateFile(juce::Point<int> item, const juce::String& dialogTitle, const juce::File& file)
    {
        const auto dialog = openDialog(item, dialogTitle);
        if (!dialog)
            return false;
        input.click(dialog->getTopLeft() + fileNameBox, 1);
        input.pressKeys({ XK_Control_L, XK_a });
        input.typeText(file.getFullPathName());
        input.pressKey(XK_Return);
        input.pressKey(XK_Return);
        for (int tries = 0; tries < 50 && input.windowNamed(dialogTitle); ++tries)
            juce::Thread::sleep(100);
        return !input.windowNamed(dialogTitle);
    }

    std::unique_ptr<juce::XmlElement> savedParameters(const juce::String& name)
    {
        const auto file = work.getChildFile(name);
        if (!chooseStateFile(saveStateItem, "Save current state", file))
            return nullptr;
        juce::Thread::sleep(300);
        return parametersIn(file);
    }

    ServerInput input;
    const juce::File work{ juce::SystemStats::getEnvironmentVariable("NUBO_WORK", {}) };
    juce::Rectangle<int> window;
};
} // namespace

TEST_F(StandaloneUndo, CtrlZAfterLoadingASavedStateLeavesTheLoadedSound)
{
    // A sound whose Vibrato neither the first sound (0) nor the drag gives.
    const auto loaded = work.getChildFile("loaded.state");
    const auto loadedParameters = parametersIn(loaded);
    ASSERT_NE(loadedParameters, nullptr) << "no state to load at " << loaded.getFullPathName();
    const double loadedVibrato = valueIn(*loadedParameters, "vibrato");

    const auto shown = waitForWindow("Nubo", 30000);
    ASSERT_TRUE(shown.has_value()) << "the Standalone's window did not show";
    window = *shown;
    juce::Thread::sleep(1000);

    const auto dial = window.getTopLeft() + editorOrigin + vibratoDial;
    input.drag(dial, dial - juce::Point<int>(0, 60));
    const auto edited = savedParameters("edited.state");
    ASSERT_NE(edited, nullptr) << "the Options menu saved no state";
    const double editedVibrato = valueIn(*edited, "vibrato");
    ASSERT_NE(editedVibrato, 0.0) << "the drag did not move Vibrato";
    ASSERT_NE(editedVibrato, loadedVibrato);

    ASSERT_TRUE(chooseStateFile(loadStateItem, "Load a saved state", loaded));
    // The user clicks the window's title bar and types the shortcut.
    input.click(window.getTopLeft() + juce::Point<int>(window.getWidth() / 2, 15), 1);
    input.pressKeys({ XK_Control_L, XK_z });

    const auto afterUndo = savedParameters("after-undo.state");
    ASSERT_NE(afterUndo, nullptr) << "the Options menu saved no state";
    EXPECT_EQ(valueIn(*afterUndo, "vibrato"), loadedVibrato)
        << "Ctrl+Z undid the drag made before the load (" << editedVibrato << " was dragged)";
    EXPECT_TRUE(afterUndo->isEquivalentTo(loadedParameters.get(), false))
        << "the instance no longer holds the loaded sound and its preset bar:\n"
        << afterUndo->toString() << "\nloaded:\n"
        << loadedParameters->toString();
}
