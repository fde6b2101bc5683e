#pragma once

// What a progression's chords are called and where they stand in its key: each chord's root as
// its name gives it, whether the progression is heard in major or minor, and each chord's roman
// numeral over the tonic, with a flat or sharp where the root lies off the key's scale ("bVII7"
// in major, "VI" in minor). These build strings, so they belong to the message thread.

#include "performer/Progression.h"

#include <string>

namespace nuvel
{
/** The pitch class of the root the chord's name gives it (the first note of its symbol, "Bb" of
    "Bb7/D"); the lowest note's when the notes have no chord name. 0 for a chord of no notes. */
int rootOf (const LearnedChord& chord);

/** The tonic a progression takes from its first chord's root: that pitch class nearest middle
    C, from F#3 to F4 (54 to 65). */
int tonicNear (int rootPitchClass);

/** Heard in minor: the first chord standing on the tonic has a minor third and no major one. A
    progression with no chord on its tonic is heard in major. */
bool isInMinor (const Progression& progression);

/** The chord's numeral over the tonic in the key of that quality: upper case for a major third,
    lower for a minor one, the figures of romanNumeral, and b or # before the numeral of a root
    off the scale. Minor is read as the natural minor, whose leading tone chord keeps its plain
    numeral (vii°7), as players write it. "" for a chord of no notes. */
std::string numeralOf (const LearnedChord& chord, int tonic, bool minor);
} // namespace nuvel
