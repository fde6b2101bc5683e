#include "chords/UserFolders.h"

namespace userFolders
{
juce::File baseFolder (const char* variable, const char* inHome)
{
    const auto configured = juce::SystemStats::getEnvironmentVariable (variable, {});
    if (juce::File::isAbsolutePath (configured))
        return juce::File (configured);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (inHome);
}
} // namespace userFolders
