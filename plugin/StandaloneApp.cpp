// The Standalone application: JUCE's standalone window around the processor, with two
// additions of our own.
//
// A keyboard strip below the editor, for playing without a MIDI keyboard: "Show
// Keyboard" in the Options menu shows or hides it, and the choice is saved (hidden at
// first).
//
// JACK: JUCE opens the first device type that lists devices (ALSA before
// JACK) unless the saved settings name one; a Linux studio that runs a JACK server wants
// Nubo there. So while no device choice is saved, or when the saved device can't be
// opened, Nubo moves to JACK if a server is running, and saves that choice. A choice
// made in the audio settings is kept.
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "plugin/PluginEditor.h"
#include "plugin/StandaloneKeyboard.h"

namespace
{
const juce::String jackTypeName{ "JACK" };
const juce::String savedAudioSetupKey{ "audioSetup" }; // where JUCE's standalone holder keeps the device choice
const juce::String keyboardShownKey{ "keyboardShown" };

bool jackServerRuns(juce::AudioDeviceManager& devices)
{
    for (auto* type : devices.getAvailableDeviceTypes())
        if (type->getTypeName() == jackTypeName)
            return !type->getDeviceNames(false).isEmpty();
    return false;
}

void moveToJackIfRunning(juce::AudioDeviceManager& devices, bool choiceSaved)
{
    const bool deviceOpen = devices.getCurrentAudioDevice() != nullptr;
    if ((!choiceSaved || !deviceOpen) && devices.getCurrentAudioDeviceType() != jackTypeName && jackServerRuns(devices))
    {
        devices.closeAudioDevice();
        devices.setCurrentAudioDeviceType(jackTypeName, true);
    }
}
} // namespace

// JUCE's window with "Show Keyboard" at the end of its Options menu.
class StandaloneWindow : public juce::StandaloneFilterWindow
{
public:
    StandaloneWindow(const juce::String& title, juce::Colour background, juce::PropertySet* settings)
        : juce::StandaloneFilterWindow(title, background, settings, false),
          keyboard(pluginHolder->player.getMidiMessageCollector(), pluginHolder->deviceManager)
    {
        showKeyboard(pluginHolder->settings->getBoolValue(keyboardShownKey, false));
    }

    // The editor goes after this class's members: it must let go of the keyboard first.
    ~StandaloneWindow() override { showKeyboard(false); }

private:
    enum Item
    {
        // JUCE's own items
        audioSettingsItem = 1,
        saveStateItem,
        loadStateItem,
        resetItem,
        keyboardItem = 100
    };

    NuboAudioProcessorEditor* editor() const
    {
        auto* processor = getAudioProcessor();
        return processor != nullptr ? dynamic_cast<NuboAudioProcessorEditor*>(processor->getActiveEditor()) : nullptr;
    }

    bool keyboardShown() const
    {
        auto* shown = editor();
        return shown != nullptr && shown->getKeyboard() != nullptr;
    }

    void showKeyboard(bool show)
    {
        if (auto* shown = editor())
            shown->showKeyboard(show ? &keyboard.state : nullptr);
    }

    void buttonClicked(juce::Button*) override
    {
        juce::PopupMenu menu;
        menu.addItem(audioSettingsItem, TRANS("Audio/MIDI Settings..."));
        menu.addSeparator();
        menu.addItem(saveStateItem, TRANS("Save current state..."));
        menu.addItem(loadStateItem, TRANS("Load a saved state..."));
        menu.addSeparator();
        menu.addItem(resetItem, TRANS("Reset to default state"));
        menu.addSeparator();
        menu.addItem(keyboardItem, "Show Keyboard", true, keyboardShown());
        menu.showMenuAsync(juce::PopupMenu::Options(),
                           [window = juce::Component::SafePointer<StandaloneWindow>(this)](int result)
                           {
                               if (window != nullptr)
                                   window->choose(result);
                           });
    }

    // A reset makes a new editor, which gets the strip as it was.
    void choose(int result)
    {
        const bool shown = keyboardShown();
        if (result == keyboardItem)
        {
            showKeyboard(!shown);
            pluginHolder->settings->setValue(keyboardShownKey, !shown);
            return;
        }
        if (result != 0)
            handleMenuResult(result);
        if (result == resetItem)
            showKeyboard(shown);
    }

    StandaloneKeyboard keyboard;
};

class StandaloneApp : public juce::JUCEApplication
{
public:
    StandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.folderName = "~/.config";
        properties.setStorageParameters(options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}

    void initialise(const juce::String&) override
    {
        auto* settings = properties.getUserSettings();
        const bool choiceSaved = settings->getXmlValue(savedAudioSetupKey) != nullptr;
        const auto background =
            juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
        window = std::make_unique<StandaloneWindow>(getApplicationName(), background, settings);
        moveToJackIfRunning(window->getDeviceManager(), choiceSaved);
        window->setVisible(true);
    }

    void shutdown() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();
        window = nullptr;
        properties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            juce::Timer::callAfterDelay(100, [] { juce::JUCEApplicationBase::getInstance()->systemRequestedQuit(); });
        else
            quit();
    }

private:
    juce::ApplicationProperties properties;
    std::unique_ptr<StandaloneWindow> window;
};

START_JUCE_APPLICATION(StandaloneApp)
