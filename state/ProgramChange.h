#pragma once

#include "presets/PresetManager.h"
#include "state/ModelNotifier.h"
#include "state/SettingsFile.h"

#include <atomic>
#include <functional>
#include <memory>

// MIDI Program Change selecting sounds: program p after bank select (controller 0) b
// selects position 128 b + p of the full preset list, counted from 0; b is 0 until a
// bank select arrives. Off by default: many MIDI files start with a program change.
// The switch is kept in Nubo's settings file.
//
// The audio thread only notes the request, with one atomic store; the preset manager
// belongs to the message thread, where the notifier's next tick loads the last request
// while the switch is on. An offline renderer calls loadRequestedSound between blocks
// instead, so the sound changes before the block that follows the event.
class ProgramChange : private ModelNotifier::Subscriber
{
public:
    ProgramChange(std::unique_ptr<Service::PresetManager>& manager, const SettingsFile& settings,
                  ModelNotifier& notifier);
    ~ProgramChange() override;

    // Audio thread.
    void handleBankSelect(int value) noexcept;
    void handleProgram(int program) noexcept;

    // Message thread from here on.
    bool isOn() const noexcept { return on.load(); }
    // Switches this instance only (the renderer's choice).
    void setOn(bool shouldBeOn);
    // Takes the switch from the settings file, which another instance may have changed.
    void followSettings();
    // Switches and keeps the choice in the settings file for every instance.
    void switchForEveryInstance(bool shouldBeOn);
    // Loads the sound of the last program change received while on, if any.
    void loadRequestedSound();
    // Called after a program change loaded a sound: the project is replaced.
    std::function<void()> onSoundLoaded;

    static constexpr int soundsPerBank = 128;

private:
    static constexpr int noRequest = -1;

    void takePendingNews() override { loadRequestedSound(); }

    std::unique_ptr<Service::PresetManager>& presetManager;
    const SettingsFile& settingsFile;
    ModelNotifier& modelNotifier;
    std::atomic<bool> on{ false };
    std::atomic<int> requested{ noRequest };
    int bank = 0; // audio thread only

    JUCE_DECLARE_WEAK_REFERENCEABLE(ProgramChange)
};
