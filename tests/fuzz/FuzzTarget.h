#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>

// What every fuzz target's entry point uses.

// Ends a fuzz run on a problem a check reports, with the problem on stderr.
inline void abortOnProblem(const juce::String& problem)
{
    if (problem.isEmpty())
        return;
    std::fprintf(stderr, "%s\n", problem.toRawUTF8());
    std::abort();
}

// The framework keeps every tag and attribute name it reads in one pool and drops the
// unused ones only every 30 seconds. Fuzzed names would grow it by thousands a second,
// slowing every lookup and making libFuzzer hunt for a leak after most inputs; dropping
// them after each input keeps the pool as small as in a real session.
inline void forgetUnusedNames()
{
    juce::StringPool::getGlobalPool().garbageCollect();
}
