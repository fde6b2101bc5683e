#pragma once

// A chord set: the chords players taught keys, each exactly as voiced. While custom chords are on,
// a key that holds one plays it (moved by the octave setting) instead of the chord the harmony
// settings would build. A plain record of fixed size, so the audio thread can read it as it is.

#include <array>
#include <cstdint>

namespace nuvel
{
struct LearnedChord
{
    static constexpr int maxNotes = 8;

    std::array<uint8_t, maxNotes> notes {}; // MIDI notes, ascending; entries from count on are 0
    int count = 0;                          // 0: the key holds no chord

    bool operator== (const LearnedChord& other) const noexcept { return notes == other.notes && count == other.count; }
    bool operator!= (const LearnedChord& other) const noexcept { return ! (*this == other); }
};

struct ChordSet
{
    static constexpr int numKeys = 128;

    std::array<LearnedChord, numKeys> keys {}; // by MIDI note

    bool isEmpty() const noexcept
    {
        for (const auto& chord : keys)
            if (chord.count > 0)
                return false;
        return true;
    }

    bool operator== (const ChordSet& other) const noexcept { return keys == other.keys; }
    bool operator!= (const ChordSet& other) const noexcept { return ! (*this == other); }
};
} // namespace nuvel
