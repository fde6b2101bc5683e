#include "ParameterIds.h"
#include "PluginProcessor.h"

namespace
{
const juce::Identifier controllerMapType { "ControllerMap" };
const juce::Identifier presetProperty { "preset" };

// A state saved before controller profiles existed has only the legacy parameters; those it
// lacks come back with pad and knob control switched on at their default sources.
void addMissingLegacyParameters (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    for (auto row = parameterTable::firstLegacyRow; row < parameterTable::ids.size(); ++row)
    {
        const juce::String id (parameterTable::ids[row]);

        if (tree.getChildWithProperty ("id", id).isValid())
            continue;

        const auto* parameter = parameters.getParameter (id);
        const auto enabledSwitch = id == "padEnabled" || id == "knobEnabled";
        const auto value = enabledSwitch ? 1.0f : parameter->convertFrom0to1 (parameter->getDefaultValue());

        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", value, nullptr);
        tree.appendChild (child, nullptr);
    }
}
} // namespace

void NuvelProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    syncLegacyControllers();

    auto state = parameters.copyState();
    state.setProperty (presetProperty, currentProgram.load(), nullptr);

    // A restored state leaves its controller element inside the parameter tree (a damaged one
    // may have left several); only the map's present state is saved.
    for (auto stale = state.getChildWithName (controllerMapType); stale.isValid(); stale = state.getChildWithName (controllerMapType))
        state.removeChild (stale, nullptr);
    state.appendChild (controllerMap.state(), nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destination);
}

void NuvelProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    currentProgram.store (juce::jlimit (0, getNumPrograms() - 1, (int) tree.getProperty (presetProperty, 0)));

    const auto mapTree = tree.getChildWithName (controllerMapType);
    if (! mapTree.isValid())
        addMissingLegacyParameters (tree, parameters);

    parameters.replaceState (tree);

    if (mapTree.isValid())
    {
        if (controllerMap.restoreState (mapTree).failed())
            controllerMap.selectGeneric();

        legacyFingerprint.store (legacyControllerFingerprint());
    }
    else
    {
        legacyFingerprint.store (~legacyControllerFingerprint());
        syncLegacyControllers();
    }

    normalizeExtensions (false);
    resetRequested.store (true);
}
