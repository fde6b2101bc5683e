#pragma once

#include <algorithm>
#include <array>

/*  The scales of the key modes, one table the chord builder stacks its chords from and the chord
    names spell their notes by: the major and natural minor keys, then the modes and minor scales
    that ChordSettings::scale chooses, each as the semitones of its seven degrees above the key's
    root. */

namespace nuvel
{

constexpr int degreeCount = 7;

// The major and natural minor keys, then the scales 1..7 of ChordSettings::scale in its order.
enum Scale { majorScale, naturalMinorScale, dorianScale, phrygianScale, lydianScale, mixolydianScale,
             locrianScale, harmonicMinorScale, melodicMinorScale, scaleCount };

// Semitones above the key's root of degrees 1..7, by scale.
constexpr std::array<std::array<int, degreeCount>, scaleCount> scaleSteps { {
    { 0, 2, 4, 5, 7, 9, 11 },
    { 0, 2, 3, 5, 7, 8, 10 },
    { 0, 2, 3, 5, 7, 9, 10 },
    { 0, 1, 3, 5, 7, 8, 10 },
    { 0, 2, 4, 6, 7, 9, 11 },
    { 0, 2, 4, 5, 7, 9, 10 },
    { 0, 1, 3, 5, 6, 8, 10 },
    { 0, 2, 3, 5, 7, 8, 11 },
    { 0, 2, 3, 5, 7, 9, 11 },
} };

/** ChordSettings::scale goes from 0 to this less one. */
constexpr int scaleChoiceCount = scaleCount - dorianScale + 1;

/** The scale a key mode plays in: ChordSettings::scale 0 is the key mode's own (keyMode 1 major,
    any other minor), 1..7 the others in the order of Scale; out of range is clamped. */
constexpr int scaleOf (int keyMode, int scale)
{
    const int chosen = std::clamp (scale, 0, scaleChoiceCount - 1);

    if (chosen == 0)
        return keyMode == 1 ? majorScale : naturalMinorScale;

    return dorianScale + chosen - 1;
}

} // namespace nuvel
