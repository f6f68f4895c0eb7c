#pragma once

#include "ui/EditorView.h"
#include "ui/LookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class NuboAudioProcessor;

// The plug-in window: shows the processor's view, resizable from half to four times its
// canvas at the canvas's aspect ratio. It asks for no keyboard focus: only the view's text
// fields, browser and keyboard strip do, where typing is expected.
class NuboAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::KeyListener
{
public:
    // Installs one LookAndFeel as JUCE's default for as long as it exists; every open
    // editor shares the same instance.
    class DefaultLookAndFeel
    {
    public:
        DefaultLookAndFeel();
        ~DefaultLookAndFeel();

        // The live instance, or a new one when no editor holds it.
        static std::shared_ptr<DefaultLookAndFeel> obtain();

        LookAndFeel lookAndFeel;

        JUCE_DECLARE_NON_COPYABLE(DefaultLookAndFeel)
    };

    explicit NuboAudioProcessorEditor(NuboAudioProcessor& owner);
    ~NuboAudioProcessorEditor() override;

    void resized() override;
    void parentHierarchyChanged() override;
    // Takes the history's keys while there is something to undo or redo, and leaves every
    // other key to the host.
    bool keyPressed(const juce::KeyPress& key) override;

    // The Standalone's keyboard strip below the canvas, playing into `state`; null hides
    // it. The window grows and shrinks by the strip's height at the editor's scale.
    void showKeyboard(juce::MidiKeyboardState* state);
    KeyboardStrip* getKeyboard() const noexcept { return view.getKeyboard(); }

    static constexpr int designWidth = EditorView::designWidth;
    static constexpr int designHeight = EditorView::designHeight;

private:
    // Keys that reach the window while nothing in it has the focus.
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    void listenToWindowKeys(juce::Component* window);
    void limitSize(int canvasHeight);

    juce::Component::SafePointer<juce::Component> keyWindow;

    std::shared_ptr<DefaultLookAndFeel> defaultLookAndFeel; // before the view, whose parts look it up
    juce::PluginHostType hostType;

public:
    EditorView view;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NuboAudioProcessorEditor)
};
