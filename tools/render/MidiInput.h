#pragma once

// What the instrument plays: the events of a standard MIDI file, every track merged and every
// time converted to seconds through the file's tempo map, or the built-in demo progression.
// Meta events (tempo, names, end of track) are dropped after the conversion: the instrument
// ignores them, and a late end-of-track would only stretch the render past the last note.

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace render
{
/** Events with their time in seconds as timestamp, in playing order. */
using TimedEvents = std::vector<juce::MidiMessage>;

/** Fails with a one-line message for a missing, unreadable or malformed file. */
juce::Result loadMidiFile (const juce::File& file, TimedEvents& events);

/** Four bars of chords at the instrument's default tempo, one root key a bar. */
TimedEvents demoProgression();
} // namespace render
