/*
 * Offers MPE choices in a menu and shows the "MPE" caption while a zone is on. Menu choices change
 * MpeConfiguration and call showCaption directly. Changes made elsewhere reach showCaption through
 * the notifier's ticks. onCaptionShown fires only when the caption's visibility flips, so the
 * editor re-lays the top line only then.
 */
#include "ui/MpeMenu.h"

#include "ui/Captions.h"

MpeMenu::MpeMenu(MpeConfiguration& configuration, ModelNotifier& notifier) : mpe(configuration), modelNotifier(notifier)
{
    styleTopLineCaption(caption, juce::Justification::centredRight);
    caption.setText("MPE", juce::dontSendNotification);
    // The constructor matches the caption to the current settings. onCaptionShown is usually still
    // unset here, which is why the call checks it.
    showCaption();
    modelNotifier.subscribe(*this);
}

MpeMenu::~MpeMenu()
{
    modelNotifier.unsubscribe(*this);
}

// Choosing a zone is a setting of the instance, as a configuration message would make it.
void MpeMenu::addItems(juce::PopupMenu& menu)
{
    const auto settings = mpe.getSettings();
    // A zone counts as chosen only when it has the full member count; a smaller zone set by a
    // configuration message ticks neither item.
    const bool lower = settings.lowerMembers == MpeSettings::maxMembers;
    const bool upper = settings.upperMembers == MpeSettings::maxMembers;

    juce::PopupMenu zones;
    zones.addItem("Lower Zone (15 Channels)", true, lower,
                  [this] { useZone(MpeSettings::lowerMaster, MpeSettings::maxMembers); });
    zones.addItem("Upper Zone (15 Channels)", true, upper,
                  [this] { useZone(MpeSettings::upperMaster, MpeSettings::maxMembers); });
    zones.addItem("Off", true, !settings.isOn(), [this] { turnOff(); });
    menu.addSubMenu("MPE", zones, true, nullptr, settings.isOn());
}

void MpeMenu::useZone(int master, int members)
{
    auto settings = mpe.getSettings();
    // If configure rejects the request, the settings and caption are left as they were.
    if (!settings.configure(master, members))
        return;
    mpe.setSettings(settings);
    showCaption();
}

void MpeMenu::turnOff()
{
    auto settings = mpe.getSettings();
    // Off clears both zones' member counts.
    settings.lowerMembers = 0;
    settings.upperMembers = 0;
    mpe.setSettings(settings);
    showCaption();
}

void MpeMenu::showCaption()
{
    const bool on = mpe.getSettings().isOn();
    // Nothing happens unless the visibility actually changes.
    if (caption.isVisible() == on)
        return;
    caption.setVisible(on);
    if (onCaptionShown)
        onCaptionShown();
}
