/*
 * Stores the title first, then publishes the pattern itself.
 */
#include "chords/PluginCore.h"

void PluginCore::setPattern (const nuvel::Pattern& newPattern, const juce::String& name)
{
    patternTitle = name;
    patterns.publish (newPattern);
}
