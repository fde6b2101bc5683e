#pragma once

// Builds a progression from chords read one after another (from a take, from a MIDI file): the
// same chord again at once lengthens the one before, a chord longer than a progression's chord
// can be continues as the same chord again, chords past the 32nd are left out, and the tonic is
// the first chord's root.

#include "performer/Progression.h"

#include <vector>

namespace nuvel
{
/** A chord of at most eight of the notes given, in any order and with repeats: the lowest (the
    bass) and the highest, then the lowest note of each pitch class not yet in, from the bottom,
    then the others from the bottom up, so a crowded chord keeps its outer voices and every pitch
    class it can. Notes outside 0..127 are left out. */
LearnedChord chordOfNotes (std::vector<int> notes);

class ProgressionBuilder
{
public:
    /** Adds a chord of at least one beat. It merges with the chord before when that has the same
        pitch classes over the same bass, as far as 16 beats; the chord before keeps its notes. */
    void add (const LearnedChord& chord, int beats);

    /** The chords so far, over the tonic nearest middle C of the first chord's root (60 while
        there is none). */
    Progression progression() const;

    /** A chord was left out: the progression had its 32 chords. */
    bool wasCut() const noexcept { return cut; }

private:
    Progression built;
    bool cut = false;
};
} // namespace nuvel
