/*
 * Works out where the user's folders are, without creating them, and lists the JSON files directly
 * inside one.
 */
#include "chords/UserFolders.h"

namespace userFolders
{
juce::File baseFolder (const char* variable, const char* inHome)
{
    const auto configured = juce::SystemStats::getEnvironmentVariable (variable, {});
    // An unset variable reads as empty, which is not an absolute path, so it falls through to the
    // home folder.
    if (juce::File::isAbsolutePath (configured))
        return juce::File (configured);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (inHome);
}

juce::File nuvelDataFolder()
{
    return baseFolder ("XDG_DATA_HOME", ".local/share").getChildFile ("nuvel");
}

juce::Array<juce::File> jsonFilesIn (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.json");
    // The search promises no order of its own.
    files.sort();
    return files;
}
} // namespace userFolders
