/*
 * Shows a JUCE file browser inside an EditorDialog, listing folders of any name and the files
 * matching the given patterns, with Open returning 1 and Cancel 0. The dialog listens to the
 * browser only to close on a double-click of an existing file; getChosenFile reads the browser's
 * first selection.
 */
#include "ui/FileChooserDialog.h"

namespace
{
constexpr int browserWidth = 520;
constexpr int browserHeight = 300;
constexpr int browserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
} // namespace

FileChooserDialog::FileChooserDialog(const juce::String& title, const juce::String& message,
                                     const juce::String& patterns, const juce::File& initialFolder)
    : EditorDialog(title, message), filter(patterns, "*", title), browser(browserFlags, initialFolder, &filter, nullptr)
{
    browser.addListener(this);
    addContent(browser, browserWidth, browserHeight);
    addButton("Open", 1);
    addButton("Cancel", 0);
}

FileChooserDialog::~FileChooserDialog()
{
    browser.removeListener(this);
}

juce::File FileChooserDialog::getChosenFile() const
{
    const auto file = browser.getNumSelectedFiles() > 0 ? browser.getSelectedFile(0) : juce::File();
    // Folders and names of missing files both give juce::File().
    return file.existsAsFile() ? file : juce::File();
}

void FileChooserDialog::fileDoubleClicked(const juce::File& file)
{
    // A double-clicked folder is left to the browser to open, rather than closing the dialog.
    if (file.existsAsFile())
        exitModalState(1);
}
