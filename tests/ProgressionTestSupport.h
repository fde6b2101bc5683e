#pragma once

// A progression's chords as tests compare them: each one's name, its notes and its beats; and
// progressions built from notes and beats as tests write them.
// Standard library only, for the performer's tests and the plug-ins' alike.

#include "performer/Harmony.h"
#include "performer/Progression.h"

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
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

/** A chord of the notes (as voiced over the tonic) held for beats. */
inline nuvel::ProgressionChord chordOf (const std::vector<int>& notes, int beats)
{
    nuvel::ProgressionChord chord;
    for (const auto note : notes)
        chord.chord.notes[(size_t) chord.chord.count++] = (uint8_t) note;
    chord.beats = beats;
    return chord;
}

/** The chords, each of notes and beats, in order over the tonic. */
inline nuvel::Progression progressionOf (std::initializer_list<std::pair<std::vector<int>, int>> chords, int tonic = 60)
{
    nuvel::Progression progression;
    progression.tonic = tonic;
    for (const auto& [notes, beats] : chords)
        progression.chords[(size_t) progression.count++] = chordOf (notes, beats);
    return progression;
}
} // namespace progressionTests
