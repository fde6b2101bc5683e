#pragma once

// Read access to the chord performer's private state for tests, so that they can assert exactly
// what the note input remembers and when the next step is due.

#include "performer/ChordPerformer.h"

#include <vector>

namespace nuvel
{
class PerformerProbe
{
public:
    static int rootNote (const ChordPerformer& p) { return p.rootNote; }
    static int rootChannel (const ChordPerformer& p) { return p.rootChannel; }
    static float chordVelocity (const ChordPerformer& p) { return p.chordVelocity; }
    static int64_t sampleClock (const ChordPerformer& p) { return p.sampleClock; }
    static int stepIndex (const ChordPerformer& p) { return p.stepIndex; }
    static const Chord& previousChord (const ChordPerformer& p) { return p.previousChord; }
    static int noteCount (const ChordPerformer& p, int channel, int note) { return p.noteCount[(size_t) channel - 1][(size_t) note]; }
    static bool sustainDown (const ChordPerformer& p, int channel) { return p.sustainDown[(size_t) channel - 1]; }

    /** The notes the performer still plays (the bass first when it has one) and their channel. */
    static std::pair<std::vector<int>, int> playedNotes (const ChordPerformer& p)
    {
        std::vector<int> notes;
        if (p.bassNote >= 0)
            notes.push_back (p.bassNote);
        for (int i = 0; i < p.stepNoteCount; ++i)
            notes.push_back (p.stepNotes[(size_t) i]);
        return { notes, p.chordChannel };
    }
};
} // namespace nuvel
