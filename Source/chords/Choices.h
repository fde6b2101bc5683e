#pragma once

// The texts of the choice parameters, one row each: what the host shows (the parameter's own
// choices) and what the editor's menus and strips show, in the order of the choice's values.

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace choices
{
struct Choice
{
    const char* id;
    size_t count;
    std::array<const char*, 12> hostTexts;
    std::array<const char*, 12> editorTexts;
};

inline constexpr std::array<Choice, 9> table { {
    { "engine", 3, { "Velvet", "Glass", "Reed" }, { "VELVET", "GLASS", "REED" } },
    { "chord", 6, { "Major", "Minor", "Sus 2", "Sus 4", "Dim", "Aug" }, { "Major", "Minor", "Sus2", "Sus4", "Diminished", "Augmented" } },
    { "keyMode", 3, { "Chromatic", "Major key", "Minor key" }, { "Chromatic", "Major key", "Minor key" } },
    { "key", 12, { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" },
      { "C", "C# / Db", "D", "D# / Eb", "E", "F", "F# / Gb", "G", "G# / Ab", "A", "A# / Bb", "B" } },
    { "spread", 3, { "Close", "Open", "Wide" }, { "Close", "Open", "Wide" } },
    { "mode", 6, { "Chord", "Strum", "Arp up", "Arp down", "Arp bounce", "Pulse" }, { "CHORD", "STRUM", "UP", "DOWN", "BOUNCE", "PULSE" } },
    { "rate", 4, { "1/4", "1/8", "1/8 triplet", "1/16" }, { "1/4", "1/8", "1/8 triplet", "1/16" } },
    { "scale", 8, { "Major or minor", "Dorian", "Phrygian", "Lydian", "Mixolydian", "Locrian", "Harmonic minor", "Melodic minor" },
      { "Major or minor", "Dorian", "Phrygian", "Lydian", "Mixolydian", "Locrian", "Harmonic minor", "Melodic minor" } },
    { "knobMode", 4, { "Absolute", "Relative offset", "Relative 2s complement", "Relative sign magnitude" },
      { "Absolute", "Relative offset", "Relative 2s complement", "Relative sign magnitude" } },
} };

/** The row of a choice parameter. In a constant expression an identifier that is not in the
    table does not compile. */
inline constexpr const Choice& of (std::string_view id)
{
    for (const auto& choice : table)
        if (id == choice.id)
            return choice;

    throw std::invalid_argument ("not a choice parameter");
}
} // namespace choices
