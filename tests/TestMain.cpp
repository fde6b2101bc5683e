#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// The processor, its parameter state and the editor expect the framework to be initialised and
// the calling thread to be the message thread, as in a host.
int main (int argc, char** argv)
{
    // Every run gets a home folder of its own, so nothing a test does (a startup default, a
    // plug-in scan, a dragged take) can read or write the user's files.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nuvel-test-home", {}, false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CACHE_HOME", home.getChildFile (".cache").getFullPathName().toRawUTF8(), 1);

    auto result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
