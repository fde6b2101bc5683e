#pragma once

// The rules of harmony that the performer and the plug-in share: when a chord must be rebuilt,
// which of several extension switches stays on, and what the sounding chord is called.

#include "engine/NoteSpelling.h"
#include "performer/PerformanceSettings.h"
#include "performer/ChordSet.h"
#include "performer/PlayedChord.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace nuvel
{
/** The settings that shape the sounding chord, as one number: a base-17 digit per setting
    (chord type, key mode, key, inversion, spread, octave, voice leading, bass, bass octave, mode,
    each plus 4), then the extension plus 1; the progression switch, the pattern switch, the
    custom chords switch, the scale and the extensions from the key lead, as they are. When it
    changes, a sounding chord is rebuilt. */
int64_t harmonyFingerprint (const PerformanceSettings& settings) noexcept;

/** Whether two settings shape the same sounding chord: every setting the fingerprint counts is
    the same in both. What every block asks, for less than the two fingerprints cost. */
inline bool sameHarmony (const PerformanceSettings& a, const PerformanceSettings& b) noexcept
{
    // The numbers of the harmony, then its switches, lie side by side from the settings' start,
    // with nothing between them.
    constexpr auto run = offsetof (PerformanceSettings, progressionOn) + sizeof (bool);
    static_assert (offsetof (PerformanceSettings, voiceLead) == 10 * sizeof (int) && run == 10 * sizeof (int) + 6 * sizeof (bool),
                   "the harmony's settings lie side by side");

    // Compared as its first 32 bytes and its last 16, which overlap: two runs the compiler
    // compares a word at a time.
    static_assert (run > 32 && run <= 48, "two runs cover the harmony's settings");
    const auto* first = reinterpret_cast<const unsigned char*> (&a);
    const auto* second = reinterpret_cast<const unsigned char*> (&b);
    return std::memcmp (first, second, 32) == 0 && std::memcmp (first + run - 16, second + run - 16, 16) == 0;
}

/** The extension that stays selected when the switches in mask (bit i: extension i) are on. One
    switch or none decides alone. Of several, with preferNew, one that came on since previousMask
    wins over the selection and otherwise the selection stays; without, the highest wins. */
int chooseExtension (int mask, int previousMask, int selected, bool preferNew) noexcept;

/** How the notes of a chord are written: in the key it was played in. */
NoteSpelling spellingOf (const PlayedChord& chord) noexcept;

/** The name of a chord as it was played, in the usual symbols and spelled in its key: its notes
    and bass over the root it was built on ("G7sus4", "E/G#"), or from its notes alone when it was
    learned. */
std::string chordName (const PlayedChord& chord);

/** The name of a learned chord, from its notes, in the fixed names: a key holds it in any key mode. */
std::string chordName (const LearnedChord& chord);

/** A chord's degree in the key modes' scale as a roman numeral ("ii7", "V7", "vii°"); empty
    outside the key modes. */
std::string degreeName (const PlayedChord& chord);
} // namespace nuvel
