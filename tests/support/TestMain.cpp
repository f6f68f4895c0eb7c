#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#if JUCE_MODULE_AVAILABLE_juce_events
#include <juce_events/juce_events.h>
#endif

int main(int argc, char** argv)
{
#if JUCE_MODULE_AVAILABLE_juce_events
    // Parameter trees and editors need JUCE's message manager; tests run on its thread.
    const juce::ScopedJuceInitialiser_GUI juce;
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
