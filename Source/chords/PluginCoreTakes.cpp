#include "chords/PluginCore.h"

const nuvel::TakeLibrary& PluginCore::collectTakes()
{
    collected.clear();
    capture.collect (collected);
    takes.add (collected, capture.sampleRate());
    return takes;
}

nuvel::Clip PluginCore::clipOfTake (size_t index) const
{
    if (index >= takes.takes().size())
        return {};

    return nuvel::clipOf (takes.takes()[index], capture.reachedSample(), capture.sampleRate());
}

void PluginCore::clearTakes()
{
    takes.clear();
}

nuvel::Clip PluginCore::clipOfSoundingChord() const
{
    return nuvel::clipOfChord (performer.soundingChord(), performer.tempo());
}
