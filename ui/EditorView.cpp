/*
 * Builds and lays out the editor's content from a table of control rows. Each row creates a knob,
 * detent knob, fader or toggle, attaches it to its parameter, hooks it into the control menu and
 * the edit history, and places it in one group box. The constructor creates the controls before
 * the LFO sync menu that needs the Rate knob, then sets up the canvas, preset bar and captions,
 * and lays out the boxes. resized scales the whole canvas uniformly and re-places controls and
 * captions. A 100 ms timer refreshes the restore notice and, every third tick, the oscilloscope
 * over the Drive knob.
 */
#include "ui/EditorView.h"

#include "parameters/ParameterLayout.h"
#include "resources/Assets.h"
#include "ui/MenuPlacement.h"
#include "ui/MidiMappingsMenu.h"
#include "ui/ProgramChangeMenu.h"

namespace
{
// Bounds of the canvas zoom: a view narrower than 532 px still draws at 0.5.
constexpr float minimumScale = 0.5f;
constexpr float maximumScale = 4.0f;
constexpr int gap = 5;
constexpr int repaintTimerIntervalMs = 100;
// With the 100 ms timer, this gives one waveform check every 300 ms.
constexpr int ticksPerWaveformRepaint = 3;
constexpr int captionClearance = 100; // keeps the tuning caption clear of the version text
constexpr int mpeCaptionWidth = 40;
constexpr int arpCaptionWidth = 40;

enum class ControlKind
{
    knob,
    detentKnob,
    fader,
    toggle
};

// One control: its parameter, what it is, its group box, its caption and its place in
// the box. A negative x counts from the box's right edge; a toggle keeps its own size.
struct ControlRow
{
    Param::Index parameter;
    ControlKind kind;
    // Pointer to the EditorView member box that holds the control; addControls and layOutControls
    // resolve it against this.
    Container EditorView::*group;
    const char* label;
    // A toggle row leaves width and height at 0, and layOutControls then moves the toggle without
    // resizing it.
    int x, y, width = 0, height = 0;
};

// In each box's order of children.
const ControlRow controlTable[] = {
    { Param::vibrato, ControlKind::knob, &EditorView::vibratoNoiseContainer, "Vibrato", 50, 5, 100, 120 },
    { Param::noise, ControlKind::knob, &EditorView::vibratoNoiseContainer, "Noise", 152, 5, 100, 120 },
    { Param::oscTune, ControlKind::knob, &EditorView::oscContainer, "Tune", 5, 5, 100, 120 },
    { Param::oscFine, ControlKind::knob, &EditorView::oscContainer, "Fine", 107, 5, 100, 120 },
    { Param::oscMix, ControlKind::knob, &EditorView::oscContainer, "Osc Mix", 209, 5, 100, 120 },
    { Param::glideMode, ControlKind::detentKnob, &EditorView::glideContainer, "Mode", 5, 5, 100, 120 },
    { Param::glideRate, ControlKind::knob, &EditorView::glideContainer, "Rate", 107, 5, 100, 120 },
    { Param::glideBend, ControlKind::knob, &EditorView::glideContainer, "Bend", 209, 5, 100, 120 },
    { Param::lfoRate, ControlKind::knob, &EditorView::lfoContainer, "LFO", 5, 5, 100, 120 },
    { Param::lfoWaveform, ControlKind::detentKnob, &EditorView::lfoContainer, "Waveform", 107, 5, 100, 120 },
    { Param::envAttack, ControlKind::fader, &EditorView::envContainer, "A", 23, 5, 40, 300 },
    { Param::envDecay, ControlKind::fader, &EditorView::envContainer, "D", 65, 5, 40, 300 },
    { Param::envSustain, ControlKind::fader, &EditorView::envContainer, "S", 107, 5, 40, 300 },
    { Param::envRelease, ControlKind::fader, &EditorView::envContainer, "R", 149, 5, 40, 300 },
    { Param::outputLevel, ControlKind::knob, &EditorView::masterContainer, "Volume", -102, 5, 100, 120 },
    { Param::polyMode, ControlKind::toggle, &EditorView::masterContainer, "Poly", 15, 120 },
    { Param::octave, ControlKind::detentKnob, &EditorView::masterContainer, "Octave", 50, 140, 100, 120 },
    { Param::tuning, ControlKind::knob, &EditorView::masterContainer, "Tune", 340, 140, 100, 120 },
    { Param::driveAmount, ControlKind::knob, &EditorView::masterContainer, "Drive", 145, 5, 200, 240 },
    { Param::filterLFO, ControlKind::knob, &EditorView::filterContainer, "LFO Amount", 5, 30, 100, 120 },
    { Param::filterReso, ControlKind::knob, &EditorView::filterContainer, "Resonance", 107, 30, 100, 120 },
    { Param::filterVelocity, ControlKind::knob, &EditorView::filterContainer, "Velocity", 209, 30, 100, 120 },
    { Param::filterFreq, ControlKind::knob, &EditorView::filterContainer, "Filter Amt", 5, 180, 100, 120 },
    { Param::filterType, ControlKind::detentKnob, &EditorView::filterContainer, "Filter Type", 107, 180, 100, 120 },
    { Param::filterEnv, ControlKind::knob, &EditorView::filterContainer, "Env", 209, 180, 100, 120 },
    { Param::filterAttack, ControlKind::fader, &EditorView::filterContainer, "A", 334, 5, 40, 300 },
    { Param::filterDecay, ControlKind::fader, &EditorView::filterContainer, "D", 376, 5, 40, 300 },
    { Param::filterSustain, ControlKind::fader, &EditorView::filterContainer, "S", 418, 5, 40, 300 },
    { Param::filterRelease, ControlKind::fader, &EditorView::filterContainer, "R", 460, 5, 40, 300 },
};

// Looks the ID up by the parameter's index, so allParameterIDs must list the IDs in Param::Index
// order.
juce::String id(Param::Index index)
{
    return allParameterIDs[static_cast<size_t>(index)].getParamID();
}

// Index into the controls array, which has one slot per parameter.
size_t slot(Param::Index parameter)
{
    return static_cast<size_t>(parameter);
}

// These overloads let create reach the inner JUCE widget of each control type, so the attachment
// and edit tracking act on the slider or button rather than the wrapper.
WithPopupMenu<juce::Slider>& widgetOf(RotaryKnob& knob)
{
    return knob.slider;
}

WithPopupMenu<juce::Slider>& widgetOf(VerticalSlider& fader)
{
    return fader.slider;
}

WithPopupMenu<juce::TextButton>& widgetOf(ToggleButton& toggle)
{
    return toggle.button;
}
} // namespace

// Several menus take editorMenu or mainContainer by reference; both are declared before them in
// the class, so they already exist when those menus are built.
EditorView::EditorView(EditorModel shown)
    : model(std::move(shown)), presetPanel(model.presets, model.parameters, model.history),
      controlMenu(*this, model.parameters, model.midiLearn, model.history),
      controlEdits(model.parameters, model.history), undoMenu(model.history, editorMenu),
      tuningMenu(model.tuning, model.history, editorMenu, mainContainer), mpeMenu(model.mpe, model.notifier),
      arpeggiatorMenu(model.tempo, model.history, model.notifier, mainContainer, model.ownTempo),
      restoreNotice(model.restoreNotice),
      presetBrowser(presetPanel, model.presets, model.parameters, model.settings, mainContainer)
{
    // The controls must exist before LfoSyncMenu, which is given the Rate knob, and before
    // layOutContainers adds them to their boxes.
    createControls();
    lfoSyncMenu = std::make_unique<LfoSyncMenu>(model.tempo, model.history, model.notifier, knob(Param::lfoRate));
    // The sync items go only into the LFO Rate knob's own menu; the pointer is read each time that
    // menu is built.
    controlMenu.addSection(Param::lfoRate, [this](juce::PopupMenu& menu) { lfoSyncMenu->addItems(menu); });
    startTimer(repaintTimerIntervalMs);

    // The canvas keeps its design size; zoom is applied as a transform in resized, not by changing
    // these bounds.
    mainContainer.setBounds(0, 0, designWidth, designHeight);
    mainContainer.image = juce::ImageCache::getFromMemory(Assets::logoImage, Assets::logoImageSize);
    mainContainer.imagePosition = { 0, 555 };
    // Marked so that MenuPlacement::canvasOf can find it, as EditorMenu does when it picks the
    // parent for its menu.
    MenuPlacement::markAsCanvas(mainContainer);
    addAndMakeVisible(mainContainer);

    presetContainer.setBounds(5, 5, 533, 115);
    presetContainer.setVisible(true);
    // Two pixels narrower and shorter than its box: 531 x 113.
    presetPanel.setBounds(0, 0, presetContainer.getWidth() - 2, presetContainer.getHeight() - 2);
    presetPanel.presetList.setLookAndFeel(&lookAndFeelPresetList);
    presetContainer.addAndMakeVisible(presetPanel);
    // Captions and the notice are added without being made visible; layOutCaptions gives them
    // their places on the top line.
    presetContainer.addChildComponent(tuningMenu.caption);
    presetContainer.addChildComponent(mpeMenu.caption);
    presetContainer.addChildComponent(arpeggiatorMenu.caption);
    presetContainer.addChildComponent(restoreNotice);
    restoreNotice.refresh();
    // Showing either caption changes how the top line is shared, so it triggers a new layout.
    mpeMenu.onCaptionShown = [this] { layOutCaptions(); };
    arpeggiatorMenu.onCaptionShown = [this] { layOutCaptions(); };
    mainContainer.addAndMakeVisible(presetContainer);

    // Boxes are placed after presetContainer has its bounds, since the left and middle columns
    // start below its bottom edge.
    layOutContainers();
    addMenuSections();
}

EditorView::~EditorView()
{
    // Stopped first, so no tick runs while the members it touches are being destroyed.
    stopTimer();
}

void EditorView::createControls()
{
    for (const auto& row : controlTable)
    {
        // The slot for this row's parameter; create fills its component and one of its two
        // attachments.
        auto& attached = controls[slot(row.parameter)];
        switch (row.kind)
        {
            case ControlKind::knob: create<RotaryKnob>(row.parameter, row.label, attached.sliderAttachment); break;
            case ControlKind::detentKnob:
                create<RotaryKnob>(row.parameter, row.label, attached.sliderAttachment)
                    .setLookAndFeel(&lookAndFeelDetent);
                break;
            case ControlKind::fader: create<VerticalSlider>(row.parameter, row.label, attached.sliderAttachment); break;
            case ControlKind::toggle:
                // Toggles flip their state on click, which the ButtonAttachment passes on to the
                // parameter.
                create<ToggleButton>(row.parameter, row.label, attached.buttonAttachment)
                    .button.setClickingTogglesState(true);
                break;
        }
    }

    // Only the Drive knob draws the oscilloscope; its default bounds match its table row of 200 x
    // 240.
    auto& drive = oscilloscopeKnob();
    drive.showWaveform = true;
    drive.defaultBounds = { 0, 0, 200, 240 };
}

// Every control opens the menu of the parameter it is attached to, and what the user
// does with it is recorded in the history.
template <typename Control, typename Attachment>
Control& EditorView::create(Param::Index parameter, const char* label, std::unique_ptr<Attachment>& attachment)
{
    auto created = std::make_unique<Control>();
    auto& widget = widgetOf(*created);
    // Created once the widget exists; the attachment then keeps the widget and the parameter's
    // value in step.
    attachment = std::make_unique<Attachment>(model.parameters, id(parameter), widget);
    created->label = label;
    controlMenu.attach(*created, parameter);
    controlEdits.attach(widget, parameter);
    // The reference is taken before ownership moves into the array, so the caller can finish
    // setting up the control.
    auto& made = *created;
    controls[slot(parameter)].component = std::move(created);
    return made;
}

void EditorView::addMenuSections()
{
    // These three sections follow any added earlier, each set apart by a line in
    // EditorMenu::createMenu.
    editorMenu.addSection([this](juce::PopupMenu& menu)
                          { addMidiMappingsSection(menu, model.midiLearn, model.history); });
    editorMenu.addSection(
        [this](juce::PopupMenu& menu)
        {
            mpeMenu.addItems(menu);
            arpeggiatorMenu.addItems(menu);
        });
    editorMenu.addSection([this](juce::PopupMenu& menu) { addProgramChangeSection(menu, model.programChange); });
}

juce::Component& EditorView::control(Param::Index parameter) const
{
    // Precondition: the parameter has a row in controlTable, or its slot holds no component to
    // dereference.
    return *controls[slot(parameter)].component;
}

RotaryKnob& EditorView::knob(Param::Index parameter) const
{
    // A reference dynamic_cast throws std::bad_cast when the kind differs, for example
    // knob(Param::envAttack), which is a fader.
    return dynamic_cast<RotaryKnob&>(control(parameter));
}

VerticalSlider& EditorView::fader(Param::Index parameter) const
{
    return dynamic_cast<VerticalSlider&>(control(parameter));
}

ToggleButton& EditorView::toggle(Param::Index parameter) const
{
    return dynamic_cast<ToggleButton&>(control(parameter));
}

RotaryKnob& EditorView::oscilloscopeKnob() const
{
    return knob(Param::driveAmount);
}

void EditorView::showKeyboard(juce::MidiKeyboardState* state)
{
    // A null state destroys any strip. A new state replaces the old strip, which leaves this view
    // when it is destroyed.
    keyboardStrip = state != nullptr ? std::make_unique<KeyboardStrip>(*state) : nullptr;
    if (keyboardStrip != nullptr)
        addAndMakeVisible(*keyboardStrip);
    // Re-applies the scale and places the strip below the canvas.
    resized();
}

int EditorView::getCanvasHeight() const noexcept
{
    // At 1x: 604, or 684 with the strip's 80.
    return designHeight + (keyboardStrip != nullptr ? KeyboardStrip::designHeight : 0);
}

void EditorView::layOutContainers()
{
    // Left column at x 5 and 314 wide, starting at y 125 below the preset bar; the oscillator box
    // follows the vibrato box with no gap. The middle column starts at 324 and the right column at
    // 541 from the top; master's 518 width ends at 1059, 5 px short of the 1064 design width.
    vibratoNoiseContainer.setBounds(5, presetContainer.getBottom() + gap, 314, 130);
    oscContainer.setBounds(vibratoNoiseContainer.getX(), vibratoNoiseContainer.getBottom(), 314, 145);
    glideContainer.setBounds(oscContainer.getX(), oscContainer.getBottom() + gap, 314, 145);
    lfoContainer.setBounds(vibratoNoiseContainer.getRight() + gap, presetContainer.getBottom() + gap, 212, 145);
    envContainer.setBounds(lfoContainer.getX(), lfoContainer.getBottom() + gap, 212, 325);
    masterContainer.setBounds(lfoContainer.getRight() + gap, 5, 518, 265);
    filterContainer.setBounds(masterContainer.getX(), masterContainer.getBottom() + gap, 518, 325);

    oscContainer.title = "OSC 2";
    glideContainer.title = "GLIDE";
    lfoContainer.title = "LFO";
    envContainer.title = "ENV";
    filterContainer.title = "FILTER";
    // Only these five boxes draw a frame; the vibrato/noise and master boxes stay unframed and
    // untitled.
    for (auto* framed : { &oscContainer, &glideContainer, &lfoContainer, &envContainer, &filterContainer })
        framed->drawFrame = true;

    // A box left out of this list would leave its table rows without a parent.
    for (auto* group : { &vibratoNoiseContainer, &oscContainer, &glideContainer, &lfoContainer, &envContainer,
                         &masterContainer, &filterContainer })
        addControls(*group);
}

void EditorView::addControls(Container& group)
{
    group.setVisible(true);
    for (const auto& row : controlTable)
        if (&(this->*row.group) == &group)
            group.addAndMakeVisible(control(row.parameter));
    // Boxes become children of the canvas, so they scale with its transform.
    mainContainer.addAndMakeVisible(group);
}

void EditorView::layOutControls()
{
    for (const auto& row : controlTable)
    {
        auto& placed = control(row.parameter);
        // Example: Volume's -102 in the 518-wide master box gives x 416, 102 px from its right
        // edge.
        const int x = row.x < 0 ? (this->*row.group).getWidth() + row.x : row.x;
        if (row.kind == ControlKind::toggle)
            placed.setTopLeftPosition(x, row.y);
        else
            placed.setBounds(x, row.y, row.width, row.height);
    }
}

void EditorView::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
    copyNewestSamples();
}

// The oscilloscope shows the right channel of a stereo output, the only one of a mono
// output. OutputHistory's lock keeps the copy safe while prepareToPlay replaces the ring.
void EditorView::copyNewestSamples()
{
    const int channels = model.outputChannels();
    // With no output channels, the display keeps the samples it already has.
    if (channels == 0)
        return;

    // Index 1 when there are two or more channels, 0 for mono.
    const int channel = channels == 1 ? 0 : 1;
    auto& display = oscilloscopeKnob().waveformDisplay;
    // Fills display.numSamples values from the newest end of the output ring.
    model.output.copyNewest(channel, display.samples.data(), display.numSamples);
}

void EditorView::resized()
{
    // Zoom follows the width only: 1064 px wide gives 1.0 and 1596 gives 1.5; widths under 532 or
    // over 4256 are clamped.
    const float scale =
        juce::jlimit(minimumScale, maximumScale, static_cast<float>(getWidth()) / static_cast<float>(designWidth));
    mainContainer.setTransform(juce::AffineTransform::scale(scale));
    if (keyboardStrip != nullptr)
    {
        keyboardStrip->setTransform(juce::AffineTransform::scale(scale));
        // Bounds are in unscaled units, just below the 604-high canvas; the transform scales
        // position and size together.
        keyboardStrip->setBounds(0, designHeight, designWidth, KeyboardStrip::designHeight);
    }
    // Rows with a negative x depend on their box's width, so every control is placed again.
    layOutControls();
    layOutCaptions();
}

// The tuning caption takes the top line up to the version text; while MPE is on, its
// caption takes the line's right end, and while the arpeggiator is on, its caption the
// place beside. The notice of a refused state covers them while shown.
void EditorView::layOutCaptions()
{
    // The top line spans the preset panel minus 100 px on its right; the notice gets the whole of
    // it.
    auto line = juce::Rectangle<int>(0, 0, presetPanel.getWidth() - captionClearance, PresetPanel::versionLineHeight);
    restoreNotice.setBounds(line);
    if (mpeMenu.caption.isVisible())
        mpeMenu.caption.setBounds(line.removeFromRight(mpeCaptionWidth));
    if (arpeggiatorMenu.caption.isVisible())
        arpeggiatorMenu.caption.setBounds(line.removeFromRight(arpCaptionWidth));
    tuningMenu.caption.setBounds(line);
}

// Every third tick (300 ms) looks at the newest output and repaints the oscilloscope's
// area only when its picture would change: a steady silence is drawn once. Painting the
// view behind it refreshes its samples again, so that the picture is always the newest.
void EditorView::timerCallback()
{
    restoreNotice.refresh();
    // Ticks 0 and 1 return at once; tick 2 resets the counter and goes on to the waveform check.
    const int tick = timerTicks++;
    if (tick < ticksPerWaveformRepaint - 1)
        return;
    timerTicks = 0;
    auto& drive = oscilloscopeKnob();
    // While the Drive knob shows no oscilloscope, no samples are copied.
    if (!drive.showWaveform)
        return;
    copyNewestSamples();
    // Only the display's own area is repainted, not the whole view.
    if (drive.waveformDisplay.pictureChanged())
        drive.waveformDisplay.repaint();
}
