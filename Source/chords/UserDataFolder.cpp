#include "chords/UserDataFolder.h"

juce::File nuvelUserDataFolder()
{
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    const auto configured = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    const auto root = juce::File::isAbsolutePath (configured)
                        ? juce::File (configured)
                        : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");

    return root.getChildFile ("nuvel");
}

juce::Array<juce::File> jsonFilesIn (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.json");
    files.sort();
    return files;
}
