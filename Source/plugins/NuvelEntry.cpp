#include "plugins/NuvelProcessor.h"

// Nuvel's entry point: the framework's wrappers call it once per instance. It lives in a file of
// its own so that Nuvel Chords, built from the same library, links only its own.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new NuvelProcessor();
}
