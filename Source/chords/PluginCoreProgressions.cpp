#include "chords/PluginCore.h"

void PluginCore::setProgression (const nuvel::Progression& newProgression, const juce::String& name)
{
    progressionTitle = name;
    progressions.publish (newProgression);
}
