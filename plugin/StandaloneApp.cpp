// The Standalone application: JUCE's standalone window around the processor, with one
// choice of our own. JUCE opens the first device type that lists devices (ALSA before
// JACK) unless the saved settings name one; a Linux studio that runs a JACK server wants
// Nubo there. So while no device choice is saved, or when the saved device can't be
// opened, Nubo moves to JACK if a server is running, and saves that choice. A choice
// made in the audio settings is kept.
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
const juce::String jackTypeName{ "JACK" };
const juce::String savedAudioSetupKey{ "audioSetup" }; // where JUCE's standalone holder keeps the device choice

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
        window = std::make_unique<juce::StandaloneFilterWindow>(getApplicationName(), background, settings, false);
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
    std::unique_ptr<juce::StandaloneFilterWindow> window;
};

START_JUCE_APPLICATION(StandaloneApp)
