/*
 * Shows the arpeggiator settings as rows of toggle buttons and value bars, each writing straight
 * into TempoSettings and recording an undo step in the EditHistory. Every control edits a copy of
 * the current choices, sets it, records the step with the choices from before, and calls onChange.
 * refresh pulls the toggle states back from the settings. rows() drives the painted captions and
 * the height, while resized places the controls in the same order, so the two must stay in step.
 */
#include "ui/ArpeggiatorPanel.h"

#include "state/EditSteps.h"
#include "ui/Palette.h"

namespace
{
constexpr int labelWidth = 90;
constexpr int buttonWidth = 72;
constexpr int rowHeight = 26;
constexpr int gap = 6;
// The widest row is modeCount buttons side by side with no trailing gap; for example, six modes
// give 6 × 78 − 6 = 462 pixels.
constexpr int barWidth = ArpPattern::modeCount * (buttonWidth + gap) - gap;
constexpr float labelFontHeight = 15.0f;
constexpr double minTempo = 20.0, maxTempo = 999.0;

const std::array<const char*, ArpPattern::modeCount> modeNames{ "Up",      "Down",      "Up-Down",
                                                                "Down-Up", "As Played", "Random" };

NoteValue rateAt(size_t slot)
{
    // Rate slots run upward from slowestRate by one NoteValue index each, so slot 0 is the slowest
    // rate.
    return NoteValue::fromIndex(ArpeggiatorSettings::slowestRate.index() + static_cast<int>(slot));
}

juce::String onOff(bool on)
{
    return on ? "On" : "Off";
}

// Places buttons side by side from the row's left, in columns of one width.
template <size_t count> void placeInRow(std::array<juce::TextButton, count>& buttons, juce::Rectangle<int> row)
{
    for (auto& button : buttons)
    {
        button.setBounds(row.removeFromLeft(buttonWidth));
        row.removeFromLeft(gap);
    }
}
} // namespace

// A row of the panel: its caption and how many lines of controls it takes.
struct ArpeggiatorPanel::Row
{
    const char* caption;
    int lines;
};

ArpeggiatorPanel::ArpeggiatorPanel(TempoSettings& settings, EditHistory& editHistory, bool withTempo)
    : tempo(settings), history(editHistory)
{
    // Toggles flip the value read from the settings at click time, not the button's own toggle
    // state.
    setUpButton(
        onButton, [this] { return "Arpeggiator " + onOff(tempo.get().arpeggiator.on); },
        [](TempoChoices& choices) { choices.arpeggiator.on = !choices.arpeggiator.on; });
    for (size_t i = 0; i < modeButtons.size(); ++i)
    {
        modeButtons[i].setButtonText(modeNames[i]);
        setUpButton(
            modeButtons[i], [i] { return "Arpeggiator Mode " + juce::String(modeNames[i]); },
            [i](TempoChoices& choices) { choices.arpeggiator.mode = static_cast<ArpPattern::Mode>(i); });
    }
    for (size_t i = 0; i < rateButtons.size(); ++i)
    {
        const auto rate = rateAt(i);
        rateButtons[i].setButtonText(rate.text());
        setUpButton(
            rateButtons[i], [rate] { return "Arpeggiator Rate " + juce::String(rate.text()); },
            [rate](TempoChoices& choices) { choices.arpeggiator.rate = rate; });
    }
    for (size_t i = 0; i < octaveButtons.size(); ++i)
    {
        const int octaves = static_cast<int>(i) + 1;
        octaveButtons[i].setButtonText(juce::String(octaves));
        setUpButton(
            octaveButtons[i], [octaves] { return "Arpeggiator Octaves " + juce::String(octaves); },
            [octaves](TempoChoices& choices) { choices.arpeggiator.octaves = octaves; });
    }
    setUpButton(
        latchButton, [this] { return "Arpeggiator Latch " + onOff(tempo.get().arpeggiator.latch); },
        [](TempoChoices& choices) { choices.arpeggiator.latch = !choices.arpeggiator.latch; });

    // Gate runs between the settings' bounds in steps of one percent.
    gateBar.setRange(ArpeggiatorSettings::minGate, ArpeggiatorSettings::maxGate, 1.0);
    gateBar.setTextValueSuffix(" %");
    setUpBar(
        gateBar, [this] { return "Arpeggiator Gate " + gateBar.getTextFromValue(gateBar.getValue()); },
        [](TempoChoices& choices, double value) { choices.arpeggiator.gate = static_cast<float>(value); });

    if (withTempo)
    {
        tempoBar = std::make_unique<juce::Slider>();
        tempoBar->setRange(minTempo, maxTempo, 1.0);
        // The skew puts the default song tempo at the bar's midpoint, which gives slow tempos more
        // of the bar's length.
        tempoBar->setSkewFactorFromMidPoint(SongClock::defaultTempo);
        tempoBar->setTextValueSuffix(" BPM");
        setUpBar(
            *tempoBar, [this] { return "Tempo " + tempoBar->getTextFromValue(tempoBar->getValue()); },
            [](TempoChoices& choices, double value) { choices.ownTempo = value; });
    }

    refresh();
    setSize(getPanelWidth(), getPanelHeight());
}

void ArpeggiatorPanel::setUpButton(juce::TextButton& button, std::function<juce::String()> stepName,
                                   std::function<void(TempoChoices&)> edit)
{
    button.setColour(juce::TextButton::buttonColourId, Palette::background);
    button.onClick = [this, stepName = std::move(stepName), edit = std::move(edit)]
    {
        // The settings from before the edit go to TempoStep::record as the state that the step
        // undoes back to.
        const auto before = tempo.get();
        auto choices = before;
        edit(choices);
        tempo.set(choices);
        TempoStep::record(history, tempo, stepName(), before);
        // refresh re-syncs every toggle, so picking a mode or rate button also unticks the one
        // picked before.
        refresh();
        if (onChange)
            onChange();
    };
    addAndMakeVisible(button);
}

// A bar sets its value as it moves; a drag is one step, any other change (a typed value)
// one step of its own.
void ArpeggiatorPanel::setUpBar(juce::Slider& bar, std::function<juce::String()> stepName,
                                std::function<void(TempoChoices&, double)> edit)
{
    bar.setSliderStyle(juce::Slider::LinearBar);
    bar.setTextBoxStyle(juce::Slider::TextBoxAbove, false, barWidth, rowHeight);
    bar.setScrollWheelEnabled(false);
    bar.setColour(juce::Slider::trackColourId, Palette::buttonOn.withAlpha(0.5f));
    bar.setColour(juce::Slider::textBoxOutlineColourId, Palette::frame);
    // dragStart marks a drag in progress and keeps the settings from its start, so that the whole
    // drag is recorded as one step.
    bar.onDragStart = [this] { dragStart = tempo.get(); };
    bar.onValueChange = [this, &bar, stepName, edit = std::move(edit)]
    {
        const auto before = tempo.get();
        auto choices = before;
        edit(choices, bar.getValue());
        tempo.set(choices);
        // During a drag each move only sets the value; a change outside a drag, such as a typed
        // value, records its own step at once.
        if (!dragStart)
            TempoStep::record(history, tempo, stepName(), before);
        if (onChange)
            onChange();
    };
    bar.onDragEnd = [this, stepName]
    {
        if (dragStart)
            TempoStep::record(history, tempo, stepName(), *std::exchange(dragStart, std::nullopt));
    };
    addAndMakeVisible(bar);
}

void ArpeggiatorPanel::refresh()
{
    const auto choices = tempo.get();
    const auto& arp = choices.arpeggiator;
    onButton.setToggleState(arp.on, juce::dontSendNotification);
    latchButton.setToggleState(arp.latch, juce::dontSendNotification);
    for (size_t i = 0; i < modeButtons.size(); ++i)
        modeButtons[i].setToggleState(static_cast<size_t>(arp.mode) == i, juce::dontSendNotification);
    for (size_t i = 0; i < rateButtons.size(); ++i)
        rateButtons[i].setToggleState(rateAt(i) == arp.rate, juce::dontSendNotification);
    for (size_t i = 0; i < octaveButtons.size(); ++i)
        octaveButtons[i].setToggleState(static_cast<int>(i) + 1 == arp.octaves, juce::dontSendNotification);
    // Mid-drag the bars are not set back from the settings, so a refresh leaves the bar under the
    // pointer alone.
    if (dragStart)
        return;
    gateBar.setValue(arp.gate, juce::dontSendNotification);
    if (tempoBar != nullptr)
        tempoBar->setValue(choices.ownTempo, juce::dontSendNotification);
}

std::vector<ArpeggiatorPanel::Row> ArpeggiatorPanel::rows() const
{
    // Rate takes kindCount lines, one for each kind of note value; this order must match the order
    // in which resized places the controls.
    std::vector<Row> shown{ { "Arpeggiator", 1 }, { "Mode", 1 }, { "Rate", NoteValue::kindCount },
                            { "Octaves", 1 },     { "Gate", 1 }, { "Latch", 1 } };
    if (tempoBar != nullptr)
        shown.push_back({ "Tempo", 1 });
    return shown;
}

int ArpeggiatorPanel::getPanelWidth() const noexcept
{
    return labelWidth + barWidth;
}

int ArpeggiatorPanel::getPanelHeight() const noexcept
{
    int lines = 0;
    for (const auto& row : rows())
        lines += row.lines;
    // Each line is rowHeight plus a gap, minus the last gap; for example, with kindCount 3 and no
    // tempo, 8 lines give 8 × 32 − 6 = 250.
    return lines * (rowHeight + gap) - gap;
}

void ArpeggiatorPanel::paint(juce::Graphics& g)
{
    g.setColour(Palette::caption);
    g.setFont(labelFontHeight);
    int y = 0;
    for (const auto& row : rows())
    {
        g.drawText(row.caption, 0, y, labelWidth, rowHeight, juce::Justification::centredLeft, true);
        // A caption sits on its row's first line, and y then advances past all of that row's
        // lines.
        y += row.lines * (rowHeight + gap);
    }
}

void ArpeggiatorPanel::resized()
{
    // Controls fill the area to the right of the caption column, taking one nextLine per line in
    // the order of rows().
    auto area = getLocalBounds().withTrimmedLeft(labelWidth);
    const auto nextLine = [&area]
    {
        auto line = area.removeFromTop(rowHeight);
        area.removeFromTop(gap);
        return line;
    };
    onButton.setBounds(nextLine().removeFromLeft(buttonWidth));
    placeInRow(modeButtons, nextLine());
    constexpr size_t bases = rateCount / NoteValue::kindCount;
    for (size_t kind = 0; kind < NoteValue::kindCount; ++kind)
    {
        auto line = nextLine();
        for (size_t base = 0; base < bases; ++base)
        {
            rateButtons[base * NoteValue::kindCount + kind].setBounds(line.removeFromLeft(buttonWidth));
            line.removeFromLeft(gap);
        }
    }
    placeInRow(octaveButtons, nextLine());
    gateBar.setBounds(nextLine());
    latchButton.setBounds(nextLine().removeFromLeft(buttonWidth));
    if (tempoBar != nullptr)
        tempoBar->setBounds(nextLine());
}
