#pragma once

#include "state/EditHistory.h"
#include "state/TempoSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The arpeggiator's settings, as the content of its dialog: On, Mode, Rate (a grid of the
// note values, plain, dotted and triplet in rows), Octaves, Gate, Latch and, in the
// Standalone only, the tempo. Each change takes effect at once and is a step of the
// history; a drag of a bar is one step when it ends.
class ArpeggiatorPanel : public juce::Component
{
public:
    static constexpr int rateCount =
        ArpeggiatorSettings::fastestRate.index() - ArpeggiatorSettings::slowestRate.index() + 1;

    ArpeggiatorPanel(TempoSettings& settings, EditHistory& history, bool withTempo);

    // Shows the choices as they are now (after an undo or a restore).
    void refresh();
    // Called after each change made here.
    std::function<void()> onChange;

    int getPanelWidth() const noexcept;
    int getPanelHeight() const noexcept;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::TextButton onButton{ "On" };
    std::array<juce::TextButton, ArpPattern::modeCount> modeButtons;
    std::array<juce::TextButton, rateCount> rateButtons; // slowest first
    std::array<juce::TextButton, ArpeggiatorSettings::maxOctaves> octaveButtons;
    juce::Slider gateBar;
    juce::TextButton latchButton{ "On" };
    std::unique_ptr<juce::Slider> tempoBar; // the Standalone's only

private:
    struct Row;
    std::vector<Row> rows() const;

    void setUpButton(juce::TextButton& button, std::function<juce::String()> stepName,
                     std::function<void(TempoChoices&)> edit);
    void setUpBar(juce::Slider& bar, std::function<juce::String()> stepName,
                  std::function<void(TempoChoices&, double)> edit);
    void change(const juce::String& stepName, const std::function<void(TempoChoices&)>& edit);

    TempoSettings& tempo;
    EditHistory& history;
    std::optional<TempoChoices> dragStart; // while a bar is dragged: the choices before
};
