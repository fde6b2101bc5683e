#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The processor, its parameter state and the editor expect the framework to be initialised and
// the calling thread to be the message thread, as in a host.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
