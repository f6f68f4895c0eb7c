/*
 * Carries MIDI program changes from the audio thread to the message thread: the handlers turn bank
 * and program into one preset-list position in an atomic, and loadRequestedSound, run at the
 * notifier's tick or between offline blocks, takes it once and loads that preset.
 */
#include "state/ProgramChange.h"

ProgramChange::ProgramChange(std::unique_ptr<Service::PresetManager>& manager, const SettingsFile& settings,
                             ModelNotifier& notifier)
    : presetManager(manager), settingsFile(settings), modelNotifier(notifier)
{
    modelNotifier.subscribe(*this);
}

ProgramChange::~ProgramChange()
{
    modelNotifier.unsubscribe(*this);
}

void ProgramChange::handleBankSelect(int value) noexcept
{
    bank = value & 0x7F;
}

void ProgramChange::handleProgram(int program) noexcept
{
    if (on.load(std::memory_order_relaxed))
        requested.store(bank * soundsPerBank + (program & 0x7F), std::memory_order_release);
}

void ProgramChange::setOn(bool shouldBeOn)
{
    on.store(shouldBeOn);
    // Clearing here means a request noted before switching is never loaded after it.
    requested.store(noRequest);
}

void ProgramChange::followSettings()
{
    const bool inSettings = settingsFile.programChangeSelectsSounds();
    if (inSettings != isOn())
        setOn(inSettings);
}

void ProgramChange::switchForEveryInstance(bool shouldBeOn)
{
    settingsFile.setProgramChangeSelectsSounds(shouldBeOn);
    setOn(shouldBeOn);
}

// A position past the end of the list selects nothing.
void ProgramChange::loadRequestedSound()
{
    const int position = requested.exchange(noRequest, std::memory_order_acquire);
    if (position < 0 || presetManager == nullptr)
        return;
    const auto presets = presetManager->getAllPresets();
    if (position >= presets.size())
        return;
    presetManager->loadPreset(presets[position], position);
    if (onSoundLoaded)
        onSoundLoaded();
}
