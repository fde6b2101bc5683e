#include "chords/ChordSetFile.h"
#include "chords/ParameterLayout.h"
#include "chords/PatternFile.h"
#include "chords/PluginCore.h"
#include "chords/ProgressionFile.h"
#include "chords/StateXml.h"

#include <cmath>

namespace
{
const juce::Identifier controllerMapType { "ControllerMap" };
const juce::Identifier presetProperty { "preset" };

bool hasValueFor (const juce::ValueTree& tree, const char* id)
{
    return tree.getChildWithProperty ("id", juce::String (id)).isValid();
}

void appendValue (juce::ValueTree& tree, const char* id, float value)
{
    juce::ValueTree child ("PARAM");
    child.setProperty ("id", juce::String (id), nullptr);
    child.setProperty ("value", value, nullptr);
    tree.appendChild (child, nullptr);
}

// A state saved before controller profiles existed has only the legacy parameters; those it
// lacks come back with pad and knob control switched on at their default sources.
void addMissingLegacyParameters (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    for (auto row = parameterTable::firstLegacyRow; row < parameterTable::legacyRowsEnd; ++row)
    {
        const auto* id = parameterTable::ids[row];
        if (hasValueFor (tree, id))
            continue;

        const auto* parameter = parameters.getParameter (id);
        const auto enabledSwitch = juce::String (id) == "padEnabled" || juce::String (id) == "knobEnabled";
        appendValue (tree, id, enabledSwitch ? 1.0f : parameter->convertFrom0to1 (parameter->getDefaultValue()));
    }
}

// A state saved before a parameter was added plays as it did with that parameter at the value
// such a state takes, which for a switch that new instances start with on is off.
void addMissingAddedParameters (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    for (auto row = parameterTable::firstAddedRow; row < parameterTable::ids.size(); ++row)
    {
        const auto* id = parameterTable::ids[row];
        if (parameters.getParameter (id) != nullptr && ! hasValueFor (tree, id))
            appendValue (tree, id, valueSavedBefore (row));
    }
}

// A parameter the state says nothing of keeps its value, where the framework would set it to
// its default: Nuvel Chords' states, for one, carry no sound parameters.
void keepUnsavedParameters (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
{
    for (const auto* id : parameterTable::ids)
        if (const auto* raw = parameters.getRawParameterValue (id); raw != nullptr && ! hasValueFor (tree, id))
            appendValue (tree, id, raw->load());
}

// A value that is not a number would reach the parameter as one; such a parameter keeps its
// default instead. Infinities are fine: the parameter's range clamps them.
void replaceNotANumber (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : tree)
    {
        const auto* parameter = parameters.getParameter (child.getProperty ("id").toString());

        if (parameter != nullptr && child.hasProperty ("value") && std::isnan ((float) child.getProperty ("value")))
            child.setProperty ("value", parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
    }
}
} // namespace

void PluginCore::getStateInformation (juce::MemoryBlock& destination)
{
    syncLegacyControllers();

    auto state = parameters.copyState();
    state.setProperty (presetProperty, currentProgram.load(), nullptr);

    // A restored state leaves its chord set, pattern, progression and controller elements inside
    // the parameter tree (a damaged one may have left several); only the present ones are saved,
    // the map last. A project that never learned a chord keeps no chord set, one that never
    // changed the pattern no pattern, one that never had a progression none.
    for (const auto& type : { chordSetFiles::stateType, patternFiles::stateType, progressionFiles::stateType, controllerMapType })
        for (auto stale = state.getChildWithName (type); stale.isValid(); stale = state.getChildWithName (type))
            state.removeChild (stale, nullptr);

    if (! chordSet().isEmpty() || setName.isNotEmpty())
        state.appendChild (chordSetFiles::toState ({ setName, chordSet() }), nullptr);
    if (pattern() != nuvel::Pattern {} || patternName().isNotEmpty())
        state.appendChild (patternFiles::toState ({ patternName(), pattern() }), nullptr);
    if (! progression().isEmpty())
        state.appendChild (progressionFiles::toState ({ progressionName(), progression() }), nullptr);
    state.appendChild (controllerMap.state(), nullptr);

    if (auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
}

void PluginCore::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readStateXml (data, sizeInBytes);

    if (xml == nullptr || xml->getTagName() != parameters.state.getType().toString())
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    const LoadScope load (*this);
    currentProgram.store (juce::jlimit (0, numPresets() - 1, (int) tree.getProperty (presetProperty, 0)));

    // A project saved before chord sets, or with a damaged one, plays with none.
    NamedChordSet restored;
    if (const auto setTree = tree.getChildWithName (chordSetFiles::stateType); setTree.isValid())
        chordSetFiles::fromState (setTree, restored);
    setChordSet (restored.chords, restored.name);

    // The same for a pattern: the default one.
    NamedPattern restoredPattern;
    if (const auto patternTree = tree.getChildWithName (patternFiles::stateType); patternTree.isValid())
        patternFiles::fromState (patternTree, restoredPattern);
    setPattern (restoredPattern.pattern, restoredPattern.name);

    // And for a progression: none.
    NamedProgression restoredProgression;
    if (const auto progressionTree = tree.getChildWithName (progressionFiles::stateType); progressionTree.isValid())
        progressionFiles::fromState (progressionTree, restoredProgression);
    setProgression (restoredProgression.progression, restoredProgression.name);

    const auto mapTree = tree.getChildWithName (controllerMapType);
    if (! mapTree.isValid())
        addMissingLegacyParameters (tree, parameters);

    addMissingAddedParameters (tree, parameters);
    keepUnsavedParameters (tree, parameters);
    replaceNotANumber (tree, parameters);
    parameters.replaceState (tree);

    // A VST3 host reads every value back after a restore; an LV2 host hears of a value only when
    // the plug-in reports it, and may still show one it sent before.
    alignHostValues (wrapperType == wrapperType_LV2);

    if (mapTree.isValid())
    {
        if (controllerMap.restoreState (mapTree).failed())
            controllerMap.selectGeneric();

        legacyFingerprint.store (legacyControllerFingerprint());
    }
    else
    {
        migrateLegacyControllers();
    }

    normalizeExtensions (false);
}

void PluginCore::alignHostValues (bool reportEveryValue)
{
    for (size_t i = 0; i < parameterTable::ids.size(); ++i)
    {
        auto* parameter = parameterObjects[i];
        if (parameter == nullptr)
            continue;

        const auto exact = parameter->convertTo0to1 (rawValues[i]->load());

        // The framework applies a restored value only where it differs in real units, and a
        // switch keeps whatever normalised value the host last sent (0.41 means off): the host
        // would go on reading 0.41 where the restored switch is exactly off.
        if (parameter->isDiscrete() && parameter->getValue() != exact)
            parameter->setValueNotifyingHost (exact);
        else if (reportEveryValue)
            parameter->sendValueChangedMessageToListeners (exact);
    }
}
