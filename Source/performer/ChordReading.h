#pragma once

// Reads the chords that notes hold (the notes of a MIDI file, say) into a progression, beat by
// beat, each chord with its length in beats:
//
// - Notes struck together (within an eighth of a beat) in one part, three or more of them, are a
//   chord, which begins at the nearest beat. Notes of other parts struck with it join it (a bass
//   track, say), all but those at its top that last at most half as long as its longest own note:
//   a melody that begins with the chord.
// - A note struck while such a chord sounds is a melody or a passing note, not one of its tones.
// - Notes struck one by one elsewhere are an arpeggio, read bar by bar as the chord they spell: a
//   bar is one chord unless its halves (its beats, in a bar of an odd number of beats) spell
//   different chords; a stretch that spells none is cut the same way, down to a beat. Where
//   several parts play in a stretch, a part that plays one line above all the others is its
//   melody, left out when the others spell a chord without it. Notes that spell no chord (a
//   melody where nothing else plays) lengthen the chord before.
// - A chord takes with it the notes still held from before, at least half a beat into it (a
//   pedal bass). It lasts until the next chord begins, the last until its notes end.
// - The same chord again at once lengthens the one before (two bars of C are one chord of 8
//   beats); at most 8 notes a chord and 32 chords are kept (see ProgressionBuilder).
//
// A set of pitch classes spells a chord when one of them is a root with a third and a fifth above
// it (at most one more tone), a third and a seventh (nothing more), or a sus tone held by a
// perfect fifth (and perhaps a seventh). Beats are quarter notes; the tempo plays no part.

#include "performer/Progression.h"

#include <string>
#include <vector>

namespace nuvel
{
struct SoundedNote
{
    double start = 0.0; // beats from the start of the file
    double end = 0.0;
    int key = 0;
    int part = 0;       // the track and channel it was played on, as one number
};

/** A time signature from its beat on. Before the first, and where a file has none: 4/4. */
struct MeterChange
{
    double beat = 0.0;
    int numerator = 4;
    int denominator = 4;
};

struct ChordReading
{
    Progression progression;
    std::string refusal; // empty when chords were read
    bool cut = false;    // the notes held more than 32 chords; the first 32 are kept
};

ChordReading readChords (std::vector<SoundedNote> notes, std::vector<MeterChange> meters);
} // namespace nuvel
