#pragma once

#include "tools/Performance.h"

// The tempo the demo is written at.
constexpr double demoPhraseTempo = 108.0;

// The built-in demo, about 20 s at 108 beats per minute (or at `bpm`): three bars of chords, two
// of a bass line, three of a lead line and a closing chord. The chords need poly;
// the bass and lead lines overlap their notes, so a mono preset plays them legato
// and glides where its glide mode allows, and they leap so the glides are heard.
// The last lead note swells with the mod wheel.
Performance makeDemoPhrase(double bpm = demoPhraseTempo);
