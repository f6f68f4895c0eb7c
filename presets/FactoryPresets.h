#pragma once

#include "presets/Preset.h"

#include <vector>

// Appends the ten factory presets in list order, "Init" first.
void appendFactoryPresets(std::vector<Preset>& presets);
