/*
 * Drives the editor's MPE submenu and caption the way a user would, through the items' actions and
 * by comparing snapshots of the editor. Each test rebuilds the background menu for every query, so
 * the ticks it reads reflect the current MpeConfiguration. The fixture owns the processor, and the
 * editor is built on top of it and torn down before it.
 */
#include "tests/plugin/UiTestSupport.h"

#include <gtest/gtest.h>

// The editor's MPE item and caption, driven as a user would.
class MpeMenuTest : public testing::Test
{
protected:
    // The editor is reset before pending messages are delivered, so anything it posts while
    // closing runs before the processor is destroyed.
    ~MpeMenuTest() override
    {
        editor.reset();
        deliverPendingMessages();
    }

    // The background menu's "MPE" submenu, which follows "MIDI Mappings".
    const juce::PopupMenu* mpeSubMenu()
    {
        // The menu is kept in a member because found points into one of its items and must outlive
        // this call.
        menu = editor->view.editorMenu.createMenu();
        juce::StringArray texts;
        const juce::PopupMenu* found = nullptr;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                continue;
            texts.add(item.text);
            if (item.text == "MPE")
                found = item.subMenu.get();
        }
        // Checks that "MPE" comes directly after "MIDI Mappings", with separators skipped.
        EXPECT_EQ(texts.indexOf("MPE"), texts.indexOf("MIDI Mappings") + 1) << texts.joinIntoString(", ");
        return found;
    }

    // The zone items' texts, each marked with a tick when ticked.
    juce::StringArray zoneItems()
    {
        juce::StringArray items;
        if (const auto* zones = mpeSubMenu())
            for (juce::PopupMenu::MenuItemIterator it(*zones); it.next();)
                items.add(it.getItem().text + (it.getItem().isTicked ? " *" : ""));
        return items;
    }

    void choose(const juce::String& text)
    {
        const auto* zones = mpeSubMenu();
        ASSERT_NE(zones, nullptr);
        // Runs the action of every item whose text matches, so a wrong text changes nothing.
        for (juce::PopupMenu::MenuItemIterator it(*zones); it.next();)
            if (it.getItem().text == text)
                it.getItem().action();
    }

    juce::Image snapshot() { return editor->createComponentSnapshot(editor->getLocalBounds()); }

    ProcessorWithPresetFolder fixture;
    MpeConfiguration& mpe = fixture.processor.mpe;
    std::unique_ptr<NuboAudioProcessorEditor> editor = std::make_unique<NuboAudioProcessorEditor>(fixture.processor);
    juce::PopupMenu menu;
};

TEST_F(MpeMenuTest, TheItemsChooseAZoneAndTickTheOneInUse)
{
    EXPECT_EQ(zoneItems(), juce::StringArray({ "Lower Zone (15 Channels)", "Upper Zone (15 Channels)", "Off *" }));

    choose("Upper Zone (15 Channels)");
    EXPECT_EQ(mpe.getSettings().upperMembers, 15);
    EXPECT_EQ(zoneItems(), juce::StringArray({ "Lower Zone (15 Channels)", "Upper Zone (15 Channels) *", "Off" }));

    choose("Lower Zone (15 Channels)");
    EXPECT_EQ(mpe.getSettings().lowerMembers, 15);
    EXPECT_EQ(mpe.getSettings().upperMembers, 0);

    choose("Off");
    EXPECT_FALSE(mpe.getSettings().isOn());
}

// With MPE off the editor shows nothing of it; while on, "MPE" shows on the top line and
// nothing else changes. A zone set by MIDI shows too.
TEST_F(MpeMenuTest, TheCaptionShowsWhileMpeIsOnAndLeavesNoTrace)
{
    const auto fresh = snapshot();
    choose("Lower Zone (15 Channels)");
    EXPECT_TRUE(editor->view.mpeMenu.caption.isVisible());
    EXPECT_EQ(editor->view.mpeMenu.caption.getText(), "MPE");

    const auto captionArea =
        editor->getLocalArea(&editor->view.mpeMenu.caption, editor->view.mpeMenu.caption.getLocalBounds());
    const auto on = snapshot();
    // Pixels must change inside the caption's area and nowhere else.
    const auto changes = changedPixels(fresh, on, captionArea);
    EXPECT_GT(changes.inside, 0);
    EXPECT_EQ(changes.outside, 0);

    choose("Off");
    EXPECT_FALSE(editor->view.mpeMenu.caption.isVisible());
    const auto off = snapshot();
    // An empty area counts every change as outside, so turning MPE off must restore the fresh
    // image exactly.
    EXPECT_EQ(changedPixels(fresh, off, {}).outside, 0);

    auto fromMidi = mpe.getSettings();
    fromMidi.configure(MpeSettings::upperMaster, 4);
    mpe.publish(fromMidi);
    // A configuration published as if it came from MIDI reaches the caption asynchronously. The
    // loop delivers pending messages and sleeps 20 ms until the caption shows or two seconds pass.
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;
    while (!editor->view.mpeMenu.caption.isVisible() && juce::Time::getMillisecondCounter() < deadline)
    {
        deliverPendingMessages();
        juce::Thread::sleep(20);
    }
    EXPECT_TRUE(editor->view.mpeMenu.caption.isVisible());
}
