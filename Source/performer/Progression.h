#pragma once

// A progression: chords one after another, each as voiced and with its length in beats, that one
// key plays in that key while the progression switch is on, looping while the key is held. The
// notes are MIDI notes voiced over the progression's tonic, so a key K plays every note moved by
// K minus the tonic. A plain record of fixed size, so the audio thread can read it as it is.

#include "performer/ChordSet.h"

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

    bool operator== (const Progression& other) const noexcept { return tonic == other.tonic && count == other.count && chords == other.chords; }
    bool operator!= (const Progression& other) const noexcept { return ! (*this == other); }
};
} // namespace nuvel
