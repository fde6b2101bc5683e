#pragma once

// What Nuvel played during an offline render, note for note: every chord and bass note start and
// stop its synth was given, with velocity and channel, at its sample. --midi-output writes them
// as a standard MIDI file at the render's tempo, so a melody or a line of roots becomes a chord
// track for any DAW.

#include "OutputFiles.h"
#include "plugins/MidiNoteSink.h"
#include "plugins/NuvelProcessor.h"

namespace render
{
class PlayedNotes
{
public:
    /** Listens to the processor's notes until destroyed. */
    explicit PlayedNotes (NuvelProcessor& processorToRecord);
    ~PlayedNotes();

    /** Around each block: numSamples long, starting at blockStart samples into the render. */
    void beginBlock (int numSamples);
    void endBlock (juce::int64 blockStart);

    /** A type 1 file of one track: the tempo, then the notes, 960 ticks per quarter note. */
    juce::MemoryBlock midiFile (double sampleRate, double tempo) const;

    int numNotes() const;

private:
    NuvelProcessor& processor;
    MidiNoteSink notes;
    juce::MidiMessageSequence played; // time stamps in samples from the render's start
};
} // namespace render
