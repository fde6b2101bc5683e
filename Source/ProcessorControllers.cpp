/*
 * Answers false to every controller message and changes no state.
 */
#include "PluginProcessor.h"

bool NuvelProcessor::handleController (const juce::MidiMessage&)
{
    return false;
}
