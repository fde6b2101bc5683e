#pragma once

// A progression: chords one after another, each as voiced and with its length in beats, that one
// key plays in that key while the progression switch is on, looping while the key is held. The
// notes are MIDI notes voiced over the progression's tonic, so a key K plays every note moved by
// K minus the tonic. A plain record of fixed size, so the audio thread can read it as it is.

#include "performer/ChordSet.h"

#include <algorithm>
#include <array>

namespace nuvel
{
struct ProgressionChord
{
    static constexpr int minBeats = 1;
    static constexpr int maxBeats = 16;

    LearnedChord chord; // its notes as voiced over the tonic, ascending
    int beats = 4;      // its length in beats (quarter notes): 4 is a bar of 4/4

    bool operator== (const ProgressionChord& other) const noexcept { return chord == other.chord && beats == other.beats; }
    bool operator!= (const ProgressionChord& other) const noexcept { return ! (*this == other); }
};

struct Progression
{
    static constexpr int maxChords = 32;

    int tonic = 60; // the MIDI note the chords are voiced over
    int count = 0;  // 0..maxChords; 0: no progression
    std::array<ProgressionChord, maxChords> chords {};

    bool isEmpty() const noexcept { return count == 0; }

    // What the audio thread reads, kept within the ranges whatever the record holds.
    /** The chords played, 0..maxChords. */
    int chordCount() const noexcept { return std::clamp (count, 0, maxChords); }
    /** A chord's length in beats, 1..16. */
    int beatsOf (int index) const noexcept
    {
        return std::clamp (chords[(size_t) std::clamp (index, 0, maxChords - 1)].beats, ProgressionChord::minBeats, ProgressionChord::maxBeats);
    }
    /** The beats of the first n chords; of all of them, a pass, for n of chordCount() or more. */
    int beatsBefore (int n) const noexcept
    {
        auto beats = 0;
        for (int i = 0; i < std::min (n, chordCount()); ++i)
            beats += beatsOf (i);
        return beats;
    }

    bool operator== (const Progression& other) const noexcept { return tonic == other.tonic && count == other.count && chords == other.chords; }
    bool operator!= (const Progression& other) const noexcept { return ! (*this == other); }
};
} // namespace nuvel
