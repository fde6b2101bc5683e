#pragma once

// The rules of harmony that the performer and the plug-in share: when a chord must be rebuilt,
// which of several extension switches stays on, and what the sounding chord is called.

#include "performer/PerformanceSettings.h"

#include <cstdint>
#include <string>

namespace nuvel
{
/** The settings that shape the sounding chord, as one number: a base-17 digit per setting
    (chord type, key mode, key, inversion, spread, octave, voice leading, bass, bass octave, mode,
    each plus 4), then the extension plus 1. When it changes, a sounding chord is rebuilt. */
int64_t harmonyFingerprint (const PerformanceSettings& settings) noexcept;

/** The extension that stays selected when the switches in mask (bit i: extension i) are on. One
    switch or none decides alone. Of several, with preferNew, one that came on since previousMask
    wins over the selection and otherwise the selection stays; without, the highest wins. */
int chooseExtension (int mask, int previousMask, int selected, bool preferNew) noexcept;

/** The name of the chord of root: its pitch class, its type (which the key modes decide) and
    its extension, such as "Gsus4 7" or "D add9"; "Play a note" when no chord sounds (root < 0). */
std::string chordName (int root, const PerformanceSettings& settings);
} // namespace nuvel
