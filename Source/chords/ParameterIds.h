#pragma once

// The identifiers of Nuvel's host parameters in publication order, and the smaller tables that
// name groups of them. Every lookup by identifier resolves to the row index of `ids`, and the
// plug-in core's cached pointer arrays are indexed the same way, so the order here is the order
// the host sees and must never change: the 51 parameters Nuvel began with, then each one added
// since, after them. Nuvel Chords publishes the same rows in the same order, less the sound
// parameters.

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace parameterTable
{
inline constexpr int legacyControlCount = 8;

inline constexpr std::array<const char*, 57> ids {
    "engine", "chord", "keyMode", "key", "sixth", "seventh", "major7", "ninth", "inversion", "spread",
    "octave", "voiceLead", "hold", "bass", "bassOctave", "bassLevel", "mode", "rate", "sync", "tempo",
    "strum", "gate", "attack", "release", "tone", "colour", "chorus", "delay", "reverb", "volume",
    "padEnabled", "padChannel", "pad1", "pad2", "pad3", "pad4", "pad5", "pad6", "pad7", "pad8",
    "knobEnabled", "knobChannel", "knobMode", "knob1", "knob2", "knob3", "knob4", "knob5", "knob6", "knob7", "knob8",
    // Added since: the key modes' scale, the extensions from the key, the custom chords switch,
    // the lock to the host's grid, the pattern switch, the progression switch.
    "scale", "extensionsFromKey", "customChords", "gridLock", "pattern", "progression"
};

/** The row of an identifier. Meant for constant expressions (a constexpr variable, a template
    argument), where it is worked out while compiling and an identifier that is not in the
    table does not compile, so that reading a parameter on the audio thread searches nothing. */
inline constexpr size_t row (std::string_view id)
{
    for (size_t i = 0; i < ids.size(); ++i)
        if (id == ids[i])
            return i;

    throw std::invalid_argument ("not a parameter identifier");
}

template <size_t N>
constexpr std::array<size_t, N> rowsOf (const std::array<const char*, N>& identifiers)
{
    std::array<size_t, N> rows {};
    for (size_t i = 0; i < N; ++i)
        rows[i] = row (identifiers[i]);
    return rows;
}

// The legacy controller settings are the rows from `padEnabled` to `knob8`.
inline constexpr size_t firstLegacyRow = row ("padEnabled");
inline constexpr size_t legacyRowsEnd = row ("knob8") + 1;

// The parameters added after the first 51. A project saved before one of them existed says
// nothing of it, and gets the value such a state takes (see valueSavedBefore), so that it plays
// as it did.
inline constexpr size_t firstAddedRow = legacyRowsEnd;

inline constexpr std::array<const char*, legacyControlCount> padIds { "pad1", "pad2", "pad3", "pad4", "pad5", "pad6", "pad7", "pad8" };
inline constexpr std::array<const char*, legacyControlCount> knobIds { "knob1", "knob2", "knob3", "knob4", "knob5", "knob6", "knob7", "knob8" };
inline constexpr auto padRows = rowsOf (padIds);
inline constexpr auto knobRows = rowsOf (knobIds);

// What shapes the sound rather than the chord; Nuvel Chords, which only sends notes, has none of these.
inline constexpr std::array<const char*, 10> soundIds { "engine", "bassLevel", "attack", "release", "tone",
                                                       "colour", "chorus", "delay", "reverb", "volume" };

inline constexpr bool isSoundParameter (std::string_view id)
{
    for (const auto* sound : soundIds)
        if (id == sound)
            return true;
    return false;
}

// Extension index 0..3, the order of the selection and of the chord builder's flags.
inline constexpr std::array<const char*, 4> extensionIds { "sixth", "seventh", "major7", "ninth" };
inline constexpr auto extensionRows = rowsOf (extensionIds);
} // namespace parameterTable
