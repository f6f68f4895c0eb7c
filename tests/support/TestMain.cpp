#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#if JUCE_MODULE_AVAILABLE_juce_events
#include <juce_events/juce_events.h>
#endif

int main(int argc, char** argv)
{
#if JUCE_MODULE_AVAILABLE_juce_events
    // Parameter trees and editors need JUCE's message manager; tests run on its thread.
    const juce::ScopedJuceInitialiser_GUI juce;
#endif
    // Nubo's per-user settings and presets go to a folder of the test run's own, never the user's;
    // named after the process, as test runs of several users may share the temporary folder.
    const auto home = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getNonexistentChildFile("nubo-test-home-" + juce::String(getpid()), "", false);
    home.createDirectory();
    setenv("XDG_CONFIG_HOME", home.getChildFile("config").getFullPathName().toRawUTF8(), 1);
    setenv("XDG_DATA_HOME", home.getChildFile("data").getFullPathName().toRawUTF8(), 1);

    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    home.deleteRecursively();
    return result;
}
