#pragma once

#include "ui/PresetBrowser.h"
#include "ui/PresetPanel.h"

#include <memory>

// The editor's side of the sound browser: a click on the preset display opens it over
// the editor's canvas (so it appears at the editor's zoom) and a second click, Escape or
// its Close button closes it again. Its filter stays while the editor is open, and while
// it shows less than the full list, "<" and ">" step through what it shows. The browser
// is only built when it opens, so a closed one costs the editor nothing.
class PresetBrowserOpener
{
public:
    PresetBrowserOpener(PresetPanel& panel, Service::PresetManager& manager, juce::AudioProcessorValueTreeState& state,
                        const SettingsFile& settings, juce::Component& canvas);
    ~PresetBrowserOpener();

    void open();
    void close();
    bool isOpen() const { return browser != nullptr; }
    PresetBrowser* getBrowser() const { return browser.get(); }

    SoundFilter filter;

    // The browser's place on the canvas: under the preset bar, over every control group.
    static inline const juce::Rectangle<int> bounds{ 5, 127, 1054, 472 };

private:
    PresetPanel& presetPanel;
    Service::PresetManager& presetManager;
    juce::AudioProcessorValueTreeState& apvts;
    const SettingsFile& settingsFile;
    juce::Component& canvas;
    std::unique_ptr<PresetBrowser> browser;
};
