#pragma once

#include "ui/EditorDialog.h"

// Picks one file with a file browser inside the editor: no window of its own, so it
// works in every host and without a window manager. "Open" (or a double-click, or
// Return in the name field) returns 1 and "Cancel" 0.
class FileChooserDialog : public EditorDialog, private juce::FileBrowserListener
{
public:
    // Lists the folders and the files matching `patterns` (such as "*.scl").
    FileChooserDialog(const juce::String& title, const juce::String& message, const juce::String& patterns,
                      const juce::File& initialFolder);
    ~FileChooserDialog() override;

    // The selected or typed file; juce::File() when there is none.
    juce::File getChosenFile() const;

    juce::FileBrowserComponent& getBrowser() { return browser; }

private:
    void selectionChanged() override {}
    void fileClicked(const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked(const juce::File& file) override;
    void browserRootChanged(const juce::File&) override {}

    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
};
