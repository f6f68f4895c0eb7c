#include "plugin/PluginEditor.h"

#include "plugin/PluginProcessor.h"

namespace
{
EditorModel modelOf(NuboAudioProcessor& processor)
{
    return { processor.apvts,
             *processor.presetManager,
             processor.midiLearn,
             processor.editHistory,
             processor.microtuning,
             processor.mpe,
             processor.tempoSettings,
             processor.userSettings,
             processor.programChange,
             processor.outputHistory,
             processor.restoreNotice,
             processor.modelNotifier,
             [&processor]
             {
                 const auto* bus = processor.getBus(false, 0);
                 return bus != nullptr ? bus->getNumberOfChannels() : 0;
             },
             processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone };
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
    : juce::AudioProcessorEditor(owner), defaultLookAndFeel(DefaultLookAndFeel::obtain()), view(modelOf(owner))
{
    addAndMakeVisible(view);

    limitSize(designHeight);
    setResizable(true, hostType.isGarageBand() || hostType.isLogic());
    setSize(designWidth, designHeight);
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
    view.showKeyboard(state);
    const int canvasHeight = view.getCanvasHeight();
    limitSize(canvasHeight);
    setSize(getWidth(), juce::roundToInt(scale * canvasHeight));
    if (auto* strip = view.getKeyboard(); strip != nullptr && isShowing())
        strip->grabKeyboardFocus();
}

NuboAudioProcessorEditor::~NuboAudioProcessorEditor()
{
    listenToWindowKeys(nullptr);
}

bool NuboAudioProcessorEditor::keyPressed(const juce::KeyPress& key)
{
    return view.undoMenu.keyPressed(key);
}

// A window hands its keys to the focused component and its parents, or, with nothing
// focused, to itself: so the editor listens at the window it is in for the undo keys.
void NuboAudioProcessorEditor::parentHierarchyChanged()
{
    auto* window = getTopLevelComponent();
    listenToWindowKeys(window != this ? window : nullptr);
}

void NuboAudioProcessorEditor::listenToWindowKeys(juce::Component* window)
{
    if (keyWindow.getComponent() == window)
        return;
    if (auto* old = keyWindow.getComponent())
        old->removeKeyListener(this);
    keyWindow = window;
    if (window != nullptr)
        window->addKeyListener(this);
}

bool NuboAudioProcessorEditor::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    return origin == keyWindow.getComponent() && keyPressed(key);
}

void NuboAudioProcessorEditor::resized()
{
    view.setBounds(getLocalBounds());
}
