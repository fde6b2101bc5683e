#pragma once

// A progression's chords as tests compare them: each one's name, its notes and its beats.
// Standard library only, for the performer's tests and the plug-ins' alike.

#include "performer/Harmony.h"
#include "performer/Progression.h"

#include <ostream>
#include <string>
#include <vector>

namespace progressionTests
{
struct ReadChord
{
    std::string name;
    std::vector<int> notes;
    int beats;

    bool operator== (const ReadChord& other) const { return name == other.name && notes == other.notes && beats == other.beats; }
};

inline std::ostream& operator<< (std::ostream& out, const ReadChord& chord)
{
    out << chord.name << " [";
    for (const auto note : chord.notes)
        out << " " << note;
    return out << " ] " << chord.beats;
}

inline std::vector<ReadChord> chordsOf (const nuvel::Progression& progression)
{
    std::vector<ReadChord> chords;
    for (int i = 0; i < progression.count; ++i)
    {
        const auto& chord = progression.chords[(size_t) i];
        chords.push_back ({ nuvel::chordName (chord.chord), { chord.chord.notes.begin(), chord.chord.notes.begin() + chord.chord.count }, chord.beats });
    }
    return chords;
}
} // namespace progressionTests
