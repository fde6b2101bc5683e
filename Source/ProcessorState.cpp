#include "PluginProcessor.h"

void NuvelProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    auto state = parameters.copyState();
    state.setProperty ("preset", currentProgram.load(), nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destination);
}

void NuvelProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    currentProgram.store (juce::jlimit (0, getNumPrograms() - 1, (int) tree.getProperty ("preset", 0)));
    parameters.replaceState (tree);

    normalizeExtensions (false);
    resetRequested.store (true);
}
