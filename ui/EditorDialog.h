#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// A small modal dialog drawn inside the plug-in editor as one of its children - never a
// window of its own: a title, a message, an optional text field and buttons. It reports
// the pressed button's result asynchronously; Escape, closing or deleting it reports 0.
class EditorDialog : public juce::Component
{
public:
    EditorDialog(const juce::String& title, const juce::String& message);

    // A message with an "OK" button.
    static std::unique_ptr<EditorDialog> message(const juce::String& title, const juce::String& text);

    // A question whose confirming button returns 1 and whose "Cancel" returns 0.
    static std::unique_ptr<EditorDialog> question(const juce::String& title, const juce::String& text,
                                                  const juce::String& confirmText);

    // Asks for a text (a name, a value); the confirming button returns 1.
    static std::unique_ptr<EditorDialog> textInput(const juce::String& title, const juce::String& text,
                                                   const juce::String& initialText, const juce::String& confirmText);

    // Shows the dialog centred over the editor that contains `origin` (or over origin's
    // top-level component) at the editor's zoom, and makes it modal.
    static juce::Component::SafePointer<EditorDialog>
    show(juce::Component& origin, std::unique_ptr<EditorDialog> dialog, std::function<void(int)> onResult);

    void addTextField(const juce::String& initialText);
    // Places a component of the given size (unscaled) between the message and the
    // buttons, widening the dialog if needed. The dialog does not own it.
    void addContent(juce::Component& component, int componentWidth, int componentHeight);
    // The first button added is the default one, pressed by Return.
    void addButton(const juce::String& text, int result);

    juce::String getMessage() const { return messageText; }
    juce::String getFieldText() const;
    juce::TextEditor* getTextField() const { return textField.get(); }
    juce::Button* findButton(const juce::String& text) const;
    const std::vector<std::unique_ptr<juce::TextButton>>& getButtons() const { return buttons; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    juce::TextLayout layoutMessage(float width) const;
    void fitHeight();

    juce::String messageText;
    std::unique_ptr<juce::TextEditor> textField;
    juce::Component* content = nullptr;
    int contentHeight = 0;
    int boxWidth;
    std::vector<std::unique_ptr<juce::TextButton>> buttons;
};
