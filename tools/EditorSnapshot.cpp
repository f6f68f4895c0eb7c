/*
 * Draws the processor's editor into an image, optionally with its preset browser open, and
 * PNG-encodes images into a stream, turning an encoding failure into ToolError.
 */
#include "tools/EditorSnapshot.h"

#include "plugin/PluginEditor.h"
#include "tools/ToolError.h"

juce::Image snapshotEditor(NuboAudioProcessor& processor, float scale, bool browserOpen)
{
    // The editor lives only for this call and is destroyed once the snapshot has been taken.
    const std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    // The browser is opened only when the created editor is this processor's own editor type; any
    // other editor is drawn as created.
    if (auto* nubo = dynamic_cast<NuboAudioProcessorEditor*>(editor.get()); nubo != nullptr && browserOpen)
        nubo->view.presetBrowser.open();
    return editor->createComponentSnapshot(editor->getLocalBounds(), true, scale);
}

void writePng(const juce::Image& image, juce::OutputStream& stream, const juce::File& target)
{
    juce::PNGImageFormat png;
    if (!png.writeImageToStream(image, stream))
        throw ToolError(ExitCode::cannotWrite, "cannot write " + target.getFullPathName() + ": PNG encoding failed");
}
