/*
 * Gathers what the capture has recorded into the take library, and cuts clips on request from a
 * stored take or from the performer's last chord.
 */
#include "chords/PluginCore.h"

const nuvel::TakeLibrary& PluginCore::collectTakes()
{
    const nuvel::WallClock now { capture.reachedSample(), juce::Time::currentTimeMillis() };
    collected.clear();
    capture.collect (collected);
    takes.add (collected, capture.sampleRate(), now);
    return takes;
}

nuvel::Clip PluginCore::clipOfTake (size_t index) const
{
    // An index past the last take, as after a clear, gives an empty clip.
    if (index >= takes.takes().size())
        return {};

    return nuvel::clipOf (takes.takes()[index], capture.reachedSample(), capture.sampleRate());
}

void PluginCore::clearTakes()
{
    takes.clear();
}

void PluginCore::undoClearTakes()
{
    takes.undoClear();
}

nuvel::Clip PluginCore::clipOfLastChord() const
{
    return nuvel::clipOfChord (performer.lastChord(), performer.tempo());
}
