#pragma once

// A chord as the performer played it, whole, whatever its mode sounds of it at a moment: what the
// chord display names and drags, and what a take's clip names where the chord begins.

#include "engine/Chord.h"

#include <array>

namespace nuvel
{
struct PlayedChord
{
    std::array<int, Chord::maxNotes> notes {};
    int count = 0;         // 0: none played yet
    int bass = -1;         // its bass note, -1 for none
    int root = 0;          // the note it was built on
    int degree = -1;       // its degree in the key modes' scale, 0..6; -1 outside them
    bool learned = false;  // a chord the player taught a key, named from its notes alone
    float velocity = 0.0f;
    int channel = 1;
    bool sounding = false; // it still plays
    // The key it was played in, which its name is spelled in: as nuvel::ChordSettings holds it,
    // keyMode 0..2, key 0..11, scale 0..7.
    int keyMode = 0;
    int key = 0;
    int scale = 0;
};
} // namespace nuvel
