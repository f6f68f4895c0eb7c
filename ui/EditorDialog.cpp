/*
 * Builds small modal dialogs that are children of the plug-in editor. message, question and
 * textInput each add buttons, and textInput also adds a field. Each add recomputes the height with
 * fitHeight, which lays out the message wrapped to the box width. show centres the dialog in its
 * host at the origin's zoom and hands ownership to the modal manager, which deletes it on exit;
 * the returned SafePointer then becomes null. Return triggers the first button; Escape exits with
 * 0.
 */
#include "ui/EditorDialog.h"

#include "ui/Palette.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
constexpr int dialogWidth = 380;
constexpr int padding = 16;
constexpr int titleHeight = 24;
constexpr int fieldHeight = 26;
constexpr int buttonHeight = 26;
constexpr int buttonWidth = 90;
constexpr int gap = 10;
constexpr float titleFontHeight = 19.0f;
constexpr float messageFontHeight = 15.0f;
constexpr float cornerSize = 8.0f;

juce::Component& hostFor(juce::Component& origin)
{
    if (auto* editor = origin.findParentComponentOfClass<juce::AudioProcessorEditor>())
        return *editor;
    return *origin.getTopLevelComponent();
}

// The zoom at which origin appears inside host, so the dialog matches the editor's scale.
float scaleWithin(juce::Component& host, juce::Component& origin)
{
    // origin's bounds are mapped into host space, and the width ratio gives the zoom. A
    // 100-pixel-wide origin appearing 150 wide gives 1.5. A zero width, or origin being the host,
    // gives 1, and the result never drops below 0.1.
    if (origin.getWidth() <= 0 || &host == &origin)
        return 1.0f;
    const auto area = host.getLocalArea(&origin, origin.getLocalBounds().toFloat());
    return juce::jmax(0.1f, area.getWidth() / static_cast<float>(origin.getWidth()));
}
} // namespace

EditorDialog::EditorDialog(const juce::String& title, const juce::String& message)
    : messageText(message), boxWidth(dialogWidth)
{
    setName(title);
    setTitle(title);
    setWantsKeyboardFocus(true);
    // The width is set first because fitHeight wraps the message at boxWidth minus both paddings.
    setSize(boxWidth, 0);
    fitHeight();
}

std::unique_ptr<EditorDialog> EditorDialog::message(const juce::String& title, const juce::String& text)
{
    auto dialog = std::make_unique<EditorDialog>(title, text);
    dialog->addButton("OK", 0);
    return dialog;
}

std::unique_ptr<EditorDialog> EditorDialog::question(const juce::String& title, const juce::String& text,
                                                     const juce::String& confirmText)
{
    auto dialog = std::make_unique<EditorDialog>(title, text);
    dialog->addButton(confirmText, 1);
    dialog->addButton("Cancel", 0);
    return dialog;
}

std::unique_ptr<EditorDialog> EditorDialog::textInput(const juce::String& title, const juce::String& text,
                                                      const juce::String& initialText, const juce::String& confirmText)
{
    // Built on question, so the confirm button is first (Return presses it) and returns 1; Cancel
    // returns 0.
    auto dialog = question(title, text, confirmText);
    dialog->addTextField(initialText);
    return dialog;
}

juce::Component::SafePointer<EditorDialog>
EditorDialog::show(juce::Component& origin, std::unique_ptr<EditorDialog> dialog, std::function<void(int)> onResult)
{
    auto& host = hostFor(origin);
    const float scale = scaleWithin(host, origin);

    dialog->setAlwaysOnTop(true);
    // The scale is a transform, so the dialog keeps its unscaled layout and only its drawing is
    // zoomed to match the editor.
    dialog->setTransform(juce::AffineTransform::scale(scale));
    dialog->setCentrePosition(host.getLocalBounds().getCentre());
    host.addChildComponent(*dialog);

    juce::Component::SafePointer<EditorDialog> shown(dialog.get());
    // Ownership passes to the modal manager, which deletes the dialog when it is dismissed;
    // enterModalState also makes it visible and takes keyboard focus.
    dialog.release()->enterModalState(true, juce::ModalCallbackFunction::create(std::move(onResult)), true);
    // Focus moves to the field after the dialog becomes modal, so typing goes straight into the
    // value.
    if (shown != nullptr && shown->textField != nullptr)
        shown->textField->grabKeyboardFocus();
    return shown;
}

void EditorDialog::addTextField(const juce::String& initialText)
{
    textField = std::make_unique<juce::TextEditor>();
    textField->setText(initialText, false);
    textField->selectAll();
    // The field handles Return and Escape itself, since while it has focus the dialog's keyPressed
    // does not see them.
    textField->onReturnKey = [this]
    {
        if (!buttons.empty())
            buttons.front()->triggerClick();
    };
    textField->onEscapeKey = [this] { exitModalState(0); };
    addAndMakeVisible(*textField);
    fitHeight();
}

void EditorDialog::addContent(juce::Component& component, int componentWidth, int componentHeight)
{
    content = &component;
    contentHeight = componentHeight;
    // The box widens only for wide content: a 400-pixel component makes it 432; anything up to 348
    // keeps 380.
    boxWidth = juce::jmax(dialogWidth, componentWidth + 2 * padding);
    addAndMakeVisible(component);
    fitHeight();
}

void EditorDialog::addButton(const juce::String& text, int result)
{
    auto button = std::make_unique<juce::TextButton>(text);
    button->setColour(juce::TextButton::buttonColourId, Palette::background);
    button->onClick = [this, result] { exitModalState(result); };
    addAndMakeVisible(*button);
    buttons.push_back(std::move(button));
    fitHeight();
}

juce::String EditorDialog::getFieldText() const
{
    return textField != nullptr ? textField->getText() : juce::String();
}

juce::Button* EditorDialog::findButton(const juce::String& text) const
{
    for (const auto& button : buttons)
        if (button->getButtonText() == text)
            return button.get();
    return nullptr;
}

juce::TextLayout EditorDialog::layoutMessage(float width) const
{
    juce::AttributedString text(messageText);
    text.setFont(messageFontHeight);
    text.setColour(Palette::caption);
    juce::TextLayout layout;
    layout.createLayout(text, width);
    return layout;
}

void EditorDialog::fitHeight()
{
    const int messageHeight =
        juce::roundToInt(std::ceil(layoutMessage(static_cast<float>(boxWidth - 2 * padding)).getHeight()));
    // With a one-line message 18 pixels high and no field or content: 16 + 24 + 10 + 18 + 10 + 26
    // + 16 = 120. A text field adds 36.
    int height = padding + titleHeight + gap + messageHeight + gap;
    if (content != nullptr)
        height += contentHeight + gap;
    if (textField != nullptr)
        height += fieldHeight + gap;
    height += buttonHeight + padding;
    setSize(boxWidth, height);
    // Called directly because setSize does not call resized when the size is unchanged, and a
    // newly added child still needs bounds.
    resized();
}

void EditorDialog::paint(juce::Graphics& g)
{
    // Inset by 1 so the 2-pixel outline stays inside the component.
    const auto bounds = getLocalBounds().toFloat().reduced(1.0f);
    g.setColour(Palette::buttonOff);
    g.fillRoundedRectangle(bounds, cornerSize);
    g.setColour(Palette::frame);
    g.drawRoundedRectangle(bounds, cornerSize, 2.0f);

    auto area = getLocalBounds().reduced(padding);
    g.setColour(Palette::caption);
    g.setFont(titleFontHeight);
    g.drawText(getName(), area.removeFromTop(titleHeight), juce::Justification::centredLeft, true);
    area.removeFromTop(gap);
    layoutMessage(static_cast<float>(area.getWidth())).draw(g, area.toFloat());
}

void EditorDialog::resized()
{
    auto area = getLocalBounds().reduced(padding);
    auto buttonRow = area.removeFromBottom(buttonHeight);
    // Placed from the right in reverse order, so the first added, default button ends up leftmost,
    // with Cancel at the right edge.
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
    {
        (*it)->setBounds(buttonRow.removeFromRight(buttonWidth));
        buttonRow.removeFromRight(gap);
    }
    // Laid out from the bottom up: the field sits above the buttons, and content sits above the
    // field.
    if (textField != nullptr)
    {
        area.removeFromBottom(gap);
        textField->setBounds(area.removeFromBottom(fieldHeight));
    }
    if (content != nullptr)
    {
        area.removeFromBottom(gap);
        content->setBounds(area.removeFromBottom(contentHeight));
    }
}

bool EditorDialog::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        exitModalState(0);
        return true;
    }
    if (key == juce::KeyPress::returnKey && !buttons.empty())
    {
        buttons.front()->triggerClick();
        return true;
    }
    return false;
}
