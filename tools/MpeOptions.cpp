/*
 * Applies the command line's MPE choices to a copy of the processor's settings and stores the copy
 * only when it differs.
 */
#include "tools/MpeOptions.h"

#include <cmath>

void applyMpeOptions(NuboAudioProcessor& processor, bool mpe, std::optional<double> bendRange)
{
    auto settings = processor.mpe.getSettings();
    if (mpe)
        settings.configure(MpeSettings::lowerMaster, MpeSettings::maxMembers);
    if (bendRange)
        settings.masterRange = static_cast<int>(std::lround(*bendRange * 100.0));
    if (settings != processor.mpe.getSettings())
        processor.mpe.setSettings(settings);
}
