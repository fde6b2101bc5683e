#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <unistd.h>

// The processor, its parameter state and the editor expect the framework to be initialised and
// the calling thread to be the message thread, as in a host.
int main (int argc, char** argv)
{
    // Every run gets a temporary folder of its own, named by the process, so that runs side by
    // side (ctest -j) never pick the same names for their files nor delete one another's; and a
    // home folder inside it, so nothing a test does (a startup default, a plug-in scan, a dragged
    // take) can read or write the user's files.
    const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("nuvel-tests-" + juce::String ((int) getpid()));
    temporary.deleteRecursively();
    const auto home = temporary.getChildFile ("home");
    home.createDirectory();
    setenv ("TMPDIR", temporary.getFullPathName().toRawUTF8(), 1);
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CACHE_HOME", home.getChildFile (".cache").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);

    auto result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    temporary.deleteRecursively();
    return result;
}
