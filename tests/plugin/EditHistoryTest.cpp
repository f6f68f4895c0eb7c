// The history on its own: order, names, the redo branch, its capacity and bursts.
#include "state/EditHistory.h"
#include "state/EditSteps.h"
#include "tests/plugin/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Moves a shared number from one value to another.
class NumberStep : public EditHistory::Step
{
public:
    NumberStep(int& target, int from, int to) : number(target), before(from), after(to) {}
    juce::String getName() const override { return "Set " + juce::String(after); }
    void undo() override { number = before; }
    void redo() override { number = after; }

private:
    int& number;
    const int before, after;
};

struct NumberHistory
{
    // Makes a change and records it, as the editor does.
    void set(int value)
    {
        history.add(std::make_unique<NumberStep>(number, number, value));
        number = value;
    }

    EditHistory history;
    int number = 0;
};
} // namespace

TEST(EditHistory, UndoAndRedoWalkTheStepsAndANewStepDropsWhatWasUndone)
{
    NumberHistory h;
    h.history.undo();
    h.history.redo();
    EXPECT_EQ(h.number, 0);
    EXPECT_FALSE(h.history.canUndo());
    EXPECT_EQ(h.history.getUndoName(), "");

    h.set(1);
    h.set(2);
    h.set(3);
    EXPECT_EQ(h.history.getUndoName(), "Set 3");
    h.history.undo();
    h.history.undo();
    EXPECT_EQ(h.number, 1);
    EXPECT_EQ(h.history.getUndoName(), "Set 1");
    EXPECT_EQ(h.history.getRedoName(), "Set 2");
    h.history.redo();
    EXPECT_EQ(h.number, 2);

    h.set(7);
    EXPECT_FALSE(h.history.canRedo());
    h.history.undo();
    EXPECT_EQ(h.number, 2);
    EXPECT_EQ(h.history.getRedoName(), "Set 7");
}

// A replaced project (marked from any thread) ends the history: nothing undoes or redoes
// across it, and the next step starts a history of its own.
TEST(EditHistory, AReplacedProjectLeavesNothingToUndoOrRedo)
{
    NumberHistory h;
    h.set(1);
    h.set(2);
    h.history.undo();
    std::thread([&h] { h.history.markReplaced(); }).join();
    h.number = 50; // what the restore brought

    EXPECT_FALSE(h.history.canUndo());
    EXPECT_FALSE(h.history.canRedo());
    EXPECT_EQ(h.history.getUndoName(), "");
    h.history.undo();
    h.history.redo();
    EXPECT_EQ(h.number, 50);

    h.set(60);
    EXPECT_EQ(h.history.getUndoName(), "Set 60");
    h.history.undo();
    EXPECT_EQ(h.number, 50);
    EXPECT_FALSE(h.history.canUndo()) << "the steps before the restore are gone";
}

TEST(EditHistory, AFullHistoryDropsItsOldestStep)
{
    NumberHistory h;
    const int made = static_cast<int>(EditHistory::capacity) + 5;
    for (int value = 1; value <= made; ++value)
        h.set(value);
    int undone = 0;
    while (h.history.canUndo())
    {
        h.history.undo();
        ++undone;
    }
    EXPECT_EQ(undone, static_cast<int>(EditHistory::capacity));
    EXPECT_EQ(h.number, made - static_cast<int>(EditHistory::capacity));
}

// Wheel turns of one parameter merge while each follows the last within half a second,
// and only into a step that was not undone.
TEST(EditHistory, WheelTurnsOfOneParameterWithinHalfASecondAreOneStep)
{
    NuboAudioProcessor processor;
    auto& cutoff = *processor.apvts.getParameter("filterFreq");
    auto& noise = *processor.apvts.getParameter("noise");
    using Time = std::optional<juce::uint32>;

    struct Turn
    {
        bool onCutoff;
        float from, to;
        Time time;
    };
    struct Case
    {
        const char* what;
        std::vector<Turn> turns;
        bool undoBeforeLast;
        int steps;
    };
    const Case cases[] = {
        { "a burst", { { true, 0.2f, 0.3f, 1000 }, { true, 0.3f, 0.4f, 1400 }, { true, 0.4f, 0.5f, 1900 } }, false, 1 },
        { "a pause", { { true, 0.2f, 0.3f, 1000 }, { true, 0.3f, 0.4f, 1501 } }, false, 2 },
        { "drags", { { true, 0.2f, 0.3f, {} }, { true, 0.3f, 0.4f, {} } }, false, 2 },
        { "two parameters", { { true, 0.2f, 0.3f, 1000 }, { false, 0.0f, 0.1f, 1100 } }, false, 2 },
        { "after an undo",
          { { true, 0.2f, 0.3f, 1000 }, { true, 0.3f, 0.4f, 1100 }, { true, 0.2f, 0.6f, 1200 } },
          true,
          1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EditHistory history;
        for (size_t i = 0; i < c.turns.size(); ++i)
        {
            const auto& t = c.turns[i];
            if (c.undoBeforeLast && i + 1 == c.turns.size())
                history.undo();
            auto& parameter = t.onCutoff ? cutoff : noise;
            parameter.setValueNotifyingHost(t.to);
            history.add(std::make_unique<ParameterStep>(parameter, t.onCutoff ? Param::filterFreq : Param::noise,
                                                        t.from, t.to, t.time));
        }
        int steps = 0;
        for (; history.canUndo(); ++steps)
            history.undo();
        EXPECT_EQ(steps, c.steps);
        EXPECT_FLOAT_EQ(cutoff.getValue(), 0.2f);
    }
}
