#pragma once

// What Nuvel played during an offline render, note for note: every chord and bass note start and
// stop, with velocity and channel, at its sample, as the instrument's take capture keeps it.
// --midi-output writes them as a standard MIDI file from the render's first sample, at the tempo
// the performance followed, so a melody or a line of roots becomes a chord track for any DAW.

#include "performer/TakeCapture.h"
#include "plugins/NuvelProcessor.h"

#include <vector>

namespace render
{
class PlayedNotes
{
public:
    /** Reads the processor's capture from now on: nothing else may. */
    explicit PlayedNotes (NuvelProcessor& processorToRecord);

    /** After each block: what it played. */
    void collect();

    /** A type 1 file of one track, 960 ticks per quarter note, tick 0 at the render's start. */
    juce::MemoryBlock midiFile() const;

    int numNotes() const;

private:
    NuvelProcessor& processor;
    std::vector<nuvel::CapturedEvent> played;
};
} // namespace render
