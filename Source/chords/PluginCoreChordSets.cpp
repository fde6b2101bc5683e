#include "chords/PluginCore.h"

void PluginCore::setChordSet (const nuvel::ChordSet& set, const juce::String& name)
{
    setName = name;
    chordSets.publish (set);
}

void PluginCore::setLearnedChord (int key, const nuvel::LearnedChord& chord)
{
    if (key < 0 || key >= nuvel::ChordSet::numKeys)
        return;

    auto set = chordSets.newest();
    set.keys[(size_t) key] = chord;
    chordSets.publish (set);
}

void PluginCore::requestLearning (bool learn)
{
    learningRequest.store (learn ? 1 : 0);
}

void PluginCore::requestAudition (int key)
{
    auditionRequest.store (juce::jlimit (-1, nuvel::ChordSet::numKeys - 1, key));
}

nuvel::PerformanceSettings PluginCore::blockSettings (nuvel::PerformanceSettings settings) const noexcept
{
    settings.chordSet = blockChordSet;
    settings.pattern = blockPattern;
    return settings;
}

void PluginCore::handleChordRequests()
{
    if (const auto learn = learningRequest.exchange (noRequest); learn != noRequest)
    {
        if (learn == 1)
            performer.startLearning();
        else
            performer.stopLearning();
    }

    if (const auto key = auditionRequest.exchange (noRequest); key != noRequest)
    {
        if (key >= 0)
            performer.startAudition (key);
        else
            performer.stopAudition();
    }
}
