#include "plugin/PluginEditor.h"

#include "plugin/PluginProcessor.h"
#include "resources/Assets.h"
#include "ui/MidiMappingsMenu.h"
#include "ui/ProgramChangeMenu.h"

namespace
{
constexpr float minimumScale = 0.5f;
constexpr float maximumScale = 4.0f;
constexpr int gap = 5;
constexpr int repaintTimerIntervalMs = 100;
constexpr int ticksPerWaveformRepaint = 3;
constexpr int captionClearance = 100; // keeps the tuning caption clear of the version text
constexpr int mpeCaptionWidth = 40;

juce::String id(Param::Index index)
{
    return allParameterIDs[static_cast<size_t>(index)].getParamID();
}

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

NuboAudioProcessorEditor::DefaultLookAndFeel::DefaultLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
}

NuboAudioProcessorEditor::DefaultLookAndFeel::~DefaultLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

// Editors of several plug-in instances may open at once: the lock makes finding and
// creating the shared instance one step. The last editor to let go uninstalls it.
std::shared_ptr<NuboAudioProcessorEditor::DefaultLookAndFeel> NuboAudioProcessorEditor::DefaultLookAndFeel::obtain()
{
    static juce::SpinLock lock;
    static std::weak_ptr<DefaultLookAndFeel> shared;

    const juce::SpinLock::ScopedLockType scopedLock(lock);
    if (auto live = shared.lock())
        return live;
    auto created = std::make_shared<DefaultLookAndFeel>();
    shared = created;
    return created;
}

NuboAudioProcessorEditor::NuboAudioProcessorEditor(NuboAudioProcessor& owner)
    : juce::AudioProcessorEditor(owner), audioProcessor(owner), defaultLookAndFeel(DefaultLookAndFeel::obtain()),
      presetPanel(*owner.presetManager, owner.apvts, owner.editHistory),
      controlMenu(*this, owner.apvts, owner.midiLearn, owner.editHistory), controlEdits(owner.apvts, owner.editHistory),
      vibratoAttachment(owner.apvts, id(Param::vibrato), vibratoKnob.slider),
      noiseAttachment(owner.apvts, id(Param::noise), noiseKnob.slider),
      oscTuneAttachment(owner.apvts, id(Param::oscTune), oscTuneKnob.slider),
      oscFineAttachment(owner.apvts, id(Param::oscFine), oscFineKnob.slider),
      oscMixAttachment(owner.apvts, id(Param::oscMix), oscMixKnob.slider),
      glideModeAttachment(owner.apvts, id(Param::glideMode), glideModeKnob.slider),
      glideRateAttachment(owner.apvts, id(Param::glideRate), glideRateKnob.slider),
      glideBendAttachment(owner.apvts, id(Param::glideBend), glideBendKnob.slider),
      lfoRateAttachment(owner.apvts, id(Param::lfoRate), lfoRateKnob.slider),
      lfoWaveformAttachment(owner.apvts, id(Param::lfoWaveform), lfoWaveformKnob.slider),
      envAttackAttachment(owner.apvts, id(Param::envAttack), envAttackSlider.slider),
      envDecayAttachment(owner.apvts, id(Param::envDecay), envDecaySlider.slider),
      envSustainAttachment(owner.apvts, id(Param::envSustain), envSustainSlider.slider),
      envReleaseAttachment(owner.apvts, id(Param::envRelease), envReleaseSlider.slider),
      filterLFOAttachment(owner.apvts, id(Param::filterLFO), filterLFOKnob.slider),
      filterResoAttachment(owner.apvts, id(Param::filterReso), filterResoKnob.slider),
      filterVelocityAttachment(owner.apvts, id(Param::filterVelocity), filterVelocityKnob.slider),
      filterFreqAttachment(owner.apvts, id(Param::filterFreq), filterFreqKnob.slider),
      filterTypeAttachment(owner.apvts, id(Param::filterType), filterTypeKnob.slider),
      filterEnvAttachment(owner.apvts, id(Param::filterEnv), filterEnvKnob.slider),
      filterAttackAttachment(owner.apvts, id(Param::filterAttack), filterAttackSlider.slider),
      filterDecayAttachment(owner.apvts, id(Param::filterDecay), filterDecaySlider.slider),
      filterSustainAttachment(owner.apvts, id(Param::filterSustain), filterSustainSlider.slider),
      filterReleaseAttachment(owner.apvts, id(Param::filterRelease), filterReleaseSlider.slider),
      outputLevelAttachment(owner.apvts, id(Param::outputLevel), outputLevelKnob.slider),
      polyModeAttachment(owner.apvts, id(Param::polyMode), polyModeButton.button),
      octaveAttachment(owner.apvts, id(Param::octave), octaveKnob.slider),
      tuningAttachment(owner.apvts, id(Param::tuning), tuningKnob.slider),
      driveAmountAttachment(owner.apvts, id(Param::driveAmount), driveAmountKnob.slider),
      undoMenu(owner.editHistory, editorMenu),
      tuningMenu(owner.microtuning, owner.editHistory, editorMenu, mainContainer), mpeMenu(owner.mpe, owner.modelNotifier),
      presetBrowser(presetPanel, *owner.presetManager, owner.apvts, owner.userSettings, mainContainer)
{
    startTimer(repaintTimerIntervalMs);

    mainContainer.setBounds(0, 0, designWidth, designHeight);
    mainContainer.image = juce::ImageCache::getFromMemory(Assets::logoImage, Assets::logoImageSize);
    mainContainer.imagePosition = { 0, 555 };
    addAndMakeVisible(mainContainer);

    presetContainer.setBounds(5, 5, 533, 115);
    presetContainer.setVisible(true);
    presetPanel.setBounds(0, 0, presetContainer.getWidth() - 2, presetContainer.getHeight() - 2);
    presetPanel.presetList.setLookAndFeel(&lookAndFeelPresetList);
    presetContainer.addAndMakeVisible(presetPanel);
    presetContainer.addChildComponent(tuningMenu.caption);
    presetContainer.addChildComponent(mpeMenu.caption);
    mpeMenu.onCaptionShown = [this] { layOutCaptions(); };
    mainContainer.addAndMakeVisible(presetContainer);

    layOutContainers();
    attachControls();
    editorMenu.addSection([this](juce::PopupMenu& menu)
                          { addMidiMappingsSection(menu, audioProcessor.midiLearn, audioProcessor.editHistory); });
    editorMenu.addSection([this](juce::PopupMenu& menu) { mpeMenu.addItems(menu); });
    editorMenu.addSection([this](juce::PopupMenu& menu)
                          { addProgramChangeSection(menu, audioProcessor.programChange); });
    setWantsKeyboardFocus(true);

    limitSize(designHeight);
    setResizable(true, hostType.isGarageBand() || hostType.isLogic());
    setSize(designWidth, designHeight);
}

NuboAudioProcessorEditor::~NuboAudioProcessorEditor()
{
    stopTimer();
}

// Half to four times the canvas, at its aspect ratio.
void NuboAudioProcessorEditor::limitSize(int canvasHeight)
{
    setResizeLimits(designWidth / 2, canvasHeight / 2, designWidth * 4, canvasHeight * 4);
    getConstrainer()->setFixedAspectRatio(static_cast<double>(designWidth) / canvasHeight);
}

void NuboAudioProcessorEditor::showKeyboard(juce::MidiKeyboardState* state)
{
    const double scale = static_cast<double>(getWidth()) / designWidth;
    keyboardStrip = state != nullptr ? std::make_unique<KeyboardStrip>(*state) : nullptr;
    const int canvasHeight = designHeight + (keyboardStrip != nullptr ? KeyboardStrip::designHeight : 0);
    if (keyboardStrip != nullptr)
        addAndMakeVisible(*keyboardStrip);
    limitSize(canvasHeight);
    setSize(getWidth(), juce::roundToInt(scale * canvasHeight));
    resized();
    if (keyboardStrip != nullptr && isShowing())
        keyboardStrip->grabKeyboardFocus();
}

// With the strip shown, a click anywhere but in a text field plays the computer's keys.
void NuboAudioProcessorEditor::focusGained(FocusChangeType)
{
    if (keyboardStrip != nullptr)
        keyboardStrip->grabKeyboardFocus();
}

void NuboAudioProcessorEditor::layOutContainers()
{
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
    for (auto* framed : { &oscContainer, &glideContainer, &lfoContainer, &envContainer, &filterContainer })
        framed->drawFrame = true;

    vibratoKnob.label = "Vibrato";
    noiseKnob.label = "Noise";
    addControls(vibratoNoiseContainer, { &vibratoKnob, &noiseKnob });

    oscTuneKnob.label = "Tune";
    oscFineKnob.label = "Fine";
    oscMixKnob.label = "Osc Mix";
    addControls(oscContainer, { &oscTuneKnob, &oscFineKnob, &oscMixKnob });

    glideModeKnob.label = "Mode";
    glideModeKnob.setLookAndFeel(&lookAndFeelDetent);
    glideRateKnob.label = "Rate";
    glideBendKnob.label = "Bend";
    addControls(glideContainer, { &glideModeKnob, &glideRateKnob, &glideBendKnob });

    lfoRateKnob.label = "LFO";
    lfoWaveformKnob.label = "Waveform";
    lfoWaveformKnob.setLookAndFeel(&lookAndFeelDetent);
    addControls(lfoContainer, { &lfoRateKnob, &lfoWaveformKnob });

    envAttackSlider.label = "A";
    envDecaySlider.label = "D";
    envSustainSlider.label = "S";
    envReleaseSlider.label = "R";
    addControls(envContainer, { &envAttackSlider, &envDecaySlider, &envSustainSlider, &envReleaseSlider });

    outputLevelKnob.label = "Volume";
    polyModeButton.label = "Poly";
    polyModeButton.button.setClickingTogglesState(true);
    octaveKnob.label = "Octave";
    octaveKnob.setLookAndFeel(&lookAndFeelDetent);
    tuningKnob.label = "Tune";
    driveAmountKnob.label = "Drive";
    driveAmountKnob.showWaveform = true;
    driveAmountKnob.defaultBounds = { 0, 0, 200, 240 };
    addControls(masterContainer, { &outputLevelKnob, &polyModeButton, &octaveKnob, &tuningKnob, &driveAmountKnob });

    filterLFOKnob.label = "LFO Amount";
    filterResoKnob.label = "Resonance";
    filterVelocityKnob.label = "Velocity";
    filterFreqKnob.label = "Filter Amt";
    filterTypeKnob.label = "Filter Type";
    filterTypeKnob.setLookAndFeel(&lookAndFeelDetent);
    filterEnvKnob.label = "Env";
    filterAttackSlider.label = "A";
    filterDecaySlider.label = "D";
    filterSustainSlider.label = "S";
    filterReleaseSlider.label = "R";
    addControls(filterContainer, { &filterLFOKnob, &filterResoKnob, &filterVelocityKnob, &filterFreqKnob,
                                   &filterTypeKnob, &filterEnvKnob, &filterAttackSlider, &filterDecaySlider,
                                   &filterSustainSlider, &filterReleaseSlider });
}

void NuboAudioProcessorEditor::addControls(Container& container, std::initializer_list<juce::Component*> controls)
{
    container.setVisible(true);
    for (auto* control : controls)
        container.addAndMakeVisible(control);
    mainContainer.addAndMakeVisible(container);
}

// Every control opens the menu of the parameter it is attached to, and what the user
// does with it is recorded in the history.
template <typename Control> void NuboAudioProcessorEditor::attachControl(Control& control, Param::Index parameter)
{
    controlMenu.attach(control, parameter);
    controlEdits.attach(widgetOf(control), parameter);
}

void NuboAudioProcessorEditor::attachControls()
{
    attachControl(vibratoKnob, Param::vibrato);
    attachControl(noiseKnob, Param::noise);
    attachControl(oscTuneKnob, Param::oscTune);
    attachControl(oscFineKnob, Param::oscFine);
    attachControl(oscMixKnob, Param::oscMix);
    attachControl(glideModeKnob, Param::glideMode);
    attachControl(glideRateKnob, Param::glideRate);
    attachControl(glideBendKnob, Param::glideBend);
    attachControl(lfoRateKnob, Param::lfoRate);
    attachControl(lfoWaveformKnob, Param::lfoWaveform);
    attachControl(envAttackSlider, Param::envAttack);
    attachControl(envDecaySlider, Param::envDecay);
    attachControl(envSustainSlider, Param::envSustain);
    attachControl(envReleaseSlider, Param::envRelease);
    attachControl(filterLFOKnob, Param::filterLFO);
    attachControl(filterResoKnob, Param::filterReso);
    attachControl(filterVelocityKnob, Param::filterVelocity);
    attachControl(filterFreqKnob, Param::filterFreq);
    attachControl(filterTypeKnob, Param::filterType);
    attachControl(filterEnvKnob, Param::filterEnv);
    attachControl(filterAttackSlider, Param::filterAttack);
    attachControl(filterDecaySlider, Param::filterDecay);
    attachControl(filterSustainSlider, Param::filterSustain);
    attachControl(filterReleaseSlider, Param::filterRelease);
    attachControl(outputLevelKnob, Param::outputLevel);
    attachControl(polyModeButton, Param::polyMode);
    attachControl(octaveKnob, Param::octave);
    attachControl(tuningKnob, Param::tuning);
    attachControl(driveAmountKnob, Param::driveAmount);
}

bool NuboAudioProcessorEditor::keyPressed(const juce::KeyPress& key)
{
    return undoMenu.keyPressed(key);
}

void NuboAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
    copyNewestSamples();
}

// The oscilloscope shows the right channel of a stereo bus, the only one of a mono bus.
// OutputHistory's lock keeps the copy safe while prepareToPlay replaces the ring.
void NuboAudioProcessorEditor::copyNewestSamples()
{
    const auto* bus = audioProcessor.getBus(false, 0);
    if (bus == nullptr || bus->getNumberOfChannels() == 0)
        return;

    const int channel = bus->getNumberOfChannels() == 1 ? 0 : 1;
    auto& display = driveAmountKnob.waveformDisplay;
    audioProcessor.outputHistory.copyNewest(channel, display.samples.data(), display.numSamples);
}

void NuboAudioProcessorEditor::resized()
{
    const float scale =
        juce::jlimit(minimumScale, maximumScale, static_cast<float>(getWidth()) / static_cast<float>(designWidth));
    mainContainer.setTransform(juce::AffineTransform::scale(scale));
    if (keyboardStrip != nullptr)
    {
        keyboardStrip->setTransform(juce::AffineTransform::scale(scale));
        keyboardStrip->setBounds(0, designHeight, designWidth, KeyboardStrip::designHeight);
    }

    vibratoKnob.setBounds(50, 5, 100, 120);
    noiseKnob.setBounds(152, 5, 100, 120);
    oscTuneKnob.setBounds(5, 5, 100, 120);
    oscFineKnob.setBounds(107, 5, 100, 120);
    oscMixKnob.setBounds(209, 5, 100, 120);
    glideModeKnob.setBounds(5, 5, 100, 120);
    glideRateKnob.setBounds(107, 5, 100, 120);
    glideBendKnob.setBounds(209, 5, 100, 120);
    lfoRateKnob.setBounds(5, 5, 100, 120);
    lfoWaveformKnob.setBounds(107, 5, 100, 120);
    envAttackSlider.setBounds(23, 5, 40, 300);
    envDecaySlider.setBounds(65, 5, 40, 300);
    envSustainSlider.setBounds(107, 5, 40, 300);
    envReleaseSlider.setBounds(149, 5, 40, 300);
    filterLFOKnob.setBounds(5, 30, 100, 120);
    filterResoKnob.setBounds(107, 30, 100, 120);
    filterVelocityKnob.setBounds(209, 30, 100, 120);
    filterFreqKnob.setBounds(5, 180, 100, 120);
    filterTypeKnob.setBounds(107, 180, 100, 120);
    filterEnvKnob.setBounds(209, 180, 100, 120);
    filterAttackSlider.setBounds(334, 5, 40, 300);
    filterDecaySlider.setBounds(376, 5, 40, 300);
    filterSustainSlider.setBounds(418, 5, 40, 300);
    filterReleaseSlider.setBounds(460, 5, 40, 300);
    outputLevelKnob.setBounds(masterContainer.getWidth() - 102, 5, 100, 120);
    polyModeButton.setTopLeftPosition(15, 120);
    octaveKnob.setBounds(50, 140, 100, 120);
    tuningKnob.setBounds(340, 140, 100, 120);
    driveAmountKnob.setBounds(driveAmountKnob.defaultBounds.withPosition(145, 5));
    layOutCaptions();
}

// The tuning caption takes the top line up to the version text; while MPE is on, its
// caption takes the line's right end.
void NuboAudioProcessorEditor::layOutCaptions()
{
    auto line = juce::Rectangle<int>(0, 0, presetPanel.getWidth() - captionClearance, PresetPanel::versionLineHeight);
    if (mpeMenu.caption.isVisible())
        mpeMenu.caption.setBounds(line.removeFromRight(mpeCaptionWidth));
    tuningMenu.caption.setBounds(line);
}

// Every third tick (300 ms) looks at the newest output and repaints the oscilloscope's
// area only when its picture would change: a steady silence is drawn once. Painting the
// editor behind it refreshes its samples again, so that the picture is always the newest.
void NuboAudioProcessorEditor::timerCallback()
{
    const int tick = timerTicks++;
    if (tick < ticksPerWaveformRepaint - 1)
        return;
    timerTicks = 0;
    if (!driveAmountKnob.showWaveform)
        return;
    copyNewestSamples();
    if (driveAmountKnob.waveformDisplay.pictureChanged())
        driveAmountKnob.waveformDisplay.repaint();
}
