#pragma once

// A take made into a progression: its clip's chords in order, each where its marker stands (the
// clip names each new chord where it begins), with the notes struck until the next chord, its
// bass among them, and its length to the next chord (the last: to the end of its notes) rounded
// to the beat, at least one. The same chord again at once lengthens the one before; a take of
// more than 32 chords keeps its first 32.

#include "performer/Progression.h"
#include "performer/Takes.h"

namespace nuvel
{
/** The clip's chords as a progression over its first chord's root; empty when it names none. */
Progression progressionFromClip (const Clip& clip);
} // namespace nuvel
