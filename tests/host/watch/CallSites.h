#pragma once

#include "tests/host/watch/ProcessWatch.h"

#include <string>
#include <vector>

// Whose code made a call the process watch saw.
enum class CallOwner
{
    plugin,    // Nubo's own code in the plug-in's binary
    framework, // the framework or the VST3 SDK in the plug-in's binary
    host       // the host's code (its framework included), outside the plug-in's binary
};

const char* ownerName(CallOwner owner);
const char* kindName(int kind);

// A watched call, named: its kind, how often it came, whose it is, the innermost function
// outside the C and C++ runtime (the call site) and the plug-in's function furthest from
// it, where the host entered the plug-in (for Nubo's own calls: Nubo's innermost function).
struct NamedSite
{
    int kind = 0;
    long count = 0;
    CallOwner owner = CallOwner::host;
    std::string caller, callerObject, entry;
};

// Names a site's frames from the symbol tables of the binaries they lie in. A frame
// belongs to the plug-in when it lies in the binary `pluginBinary` names (by file name);
// there, a function outside the framework's namespaces (juce, Steinberg, std) is Nubo's.
NamedSite nameSite(const NuboWatchSite& site, const std::string& pluginBinary);

// One line per site: count, kind, owner, call site and where it entered.
std::string describe(const std::vector<NamedSite>& sites);
