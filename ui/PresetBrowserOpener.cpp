/*
 * Builds the browser on open and deletes it on close, and hooks the preset bar so a click on its
 * box toggles the browser and "<" and ">" step through the filtered sounds while a filter is set.
 */
#include "ui/PresetBrowserOpener.h"

PresetBrowserOpener::PresetBrowserOpener(PresetPanel& panel, Service::PresetManager& manager,
                                         juce::AudioProcessorValueTreeState& state, const SettingsFile& settings,
                                         juce::Component& canvasToCover)
    : presetPanel(panel), presetManager(manager), apvts(state), settingsFile(settings), canvas(canvasToCover)
{
    presetPanel.presetList.onOpen = [this] { isOpen() ? close() : open(); };
    // Returning nullopt makes the panel step through the manager's full list; the sounds are
    // listed again on every step.
    presetPanel.stepList = [this]() -> std::optional<std::vector<Sound>>
    {
        if (!filter.isSet())
            return std::nullopt;
        return filter.apply(listSounds(presetManager), settingsFile.getFavourites());
    };
}

PresetBrowserOpener::~PresetBrowserOpener()
{
    // Clears both callbacks that capture this opener, so the panel can't call into it after it is
    // destroyed.
    presetPanel.presetList.onOpen = nullptr;
    presetPanel.stepList = nullptr;
}

void PresetBrowserOpener::open()
{
    if (isOpen())
        return;
    browser = std::make_unique<PresetBrowser>(presetManager, apvts, settingsFile, filter);
    browser->onLoad = [this](const Sound& sound) { presetPanel.loadPreset(sound.name, sound.position); };
    browser->onClose = [this]
    {
        // Closing is queued, so the browser isn't deleted inside its own callback, and it is
        // skipped if the canvas is gone by then.
        juce::MessageManager::callAsync(
            [this, alive = juce::Component::SafePointer<juce::Component>(&canvas)]
            {
                if (alive != nullptr)
                    close();
            });
    };
    browser->setBounds(bounds);
    canvas.addAndMakeVisible(*browser);
}

void PresetBrowserOpener::close()
{
    browser.reset();
}
