#include "plugins/NuvelChordsProcessor.h"

// Nuvel Chords' entry point: the framework's wrappers call it once per instance. It lives in a
// file of its own, built into Nuvel Chords only.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new NuvelChordsProcessor();
}
