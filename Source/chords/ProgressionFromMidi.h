#pragma once

// The chords a standard MIDI file holds, read as a progression: every track's notes in beats
// (quarter notes, whatever the tempo) with the file's time signatures, read as ChordReading
// says. A file that cannot be read, or holds no chords, is refused with the reason. Message
// thread only.

#include "chords/ProgressionFile.h"

namespace progressionFiles
{
/** The largest MIDI file read. */
inline constexpr juce::int64 maxMidiFileBytes = 4 * 1024 * 1024;

/** The file's chords, named after the file; a file refused leaves progression as it was. */
juce::Result readMidiFile (const juce::File& file, NamedProgression& progression);
} // namespace progressionFiles
