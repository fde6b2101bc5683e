#include "chords/FactoryChordSets.h"

#include <initializer_list>

namespace
{
struct Voicing
{
    int key;
    std::initializer_list<int> notes;
};

struct Factory
{
    const char* name;
    std::initializer_list<Voicing> chords;
};

// Voiced as a keyboard player would: the root low, the colour tones spread above it.
const Factory factories[] {
    // The seventh chords of C major on the white keys of the fourth octave, their ninths (the
    // third's eleventh, the seventh degree's shell) an octave down.
    { "Sevenths and ninths in C",
      { { 60, { 48, 55, 59, 64 } }, { 62, { 50, 57, 60, 65 } }, { 64, { 52, 59, 62, 67 } }, { 65, { 53, 60, 64, 69 } },
        { 67, { 55, 62, 65, 71 } }, { 69, { 57, 64, 67, 72 } }, { 71, { 59, 65, 69, 74 } },
        { 48, { 36, 52, 59, 62 } }, { 50, { 38, 53, 60, 64 } }, { 52, { 40, 55, 62, 69 } }, { 53, { 41, 57, 64, 67 } },
        { 55, { 43, 59, 65, 69 } }, { 57, { 45, 60, 67, 71 } }, { 59, { 47, 53, 57, 62 } } } },

    // A minor's colours on the white keys: the tonic's ninth, the harmonic minor's dominant with
    // its flat ninth, a Lydian fourth degree and a thirteenth on the seventh.
    { "A minor colours",
      { { 57, { 45, 52, 55, 59, 60 } }, { 59, { 47, 53, 57, 62 } }, { 60, { 48, 55, 59, 64 } }, { 62, { 50, 53, 60, 64 } },
        { 64, { 40, 56, 62, 65 } }, { 65, { 41, 48, 52, 57, 59 } }, { 67, { 43, 53, 59, 64 } }, { 69, { 57, 60, 64, 71 } } } },

    // Chords moving over a low C that stays, one a white key.
    { "Chords over a pedal C",
      { { 60, { 36, 48, 52, 55 } }, { 62, { 36, 50, 54, 57 } }, { 64, { 36, 52, 55, 59 } }, { 65, { 36, 53, 57, 60 } },
        { 67, { 36, 50, 53, 58 } }, { 69, { 36, 51, 56, 60 } }, { 71, { 36, 53, 56, 60 } } } },

    // Open fifths and suspended chords, neither major nor minor, for riffs and drones.
    { "Open and suspended",
      { { 60, { 48, 55, 60 } }, { 62, { 50, 57, 62, 64 } }, { 64, { 52, 59, 64, 69 } }, { 65, { 53, 60, 65, 67 } },
        { 67, { 55, 62, 65, 72 } }, { 69, { 57, 64, 69, 74 } } } },
};

NamedChordSet setOf (const Factory& factory)
{
    NamedChordSet set;
    set.name = factory.name;

    for (const auto& voicing : factory.chords)
    {
        auto& chord = set.chords.keys[(size_t) voicing.key];
        for (const auto note : voicing.notes)
            chord.notes[(size_t) chord.count++] = (uint8_t) note;
    }

    return set;
}
} // namespace

const std::vector<NamedChordSet>& factoryChordSets()
{
    static const std::vector<NamedChordSet> sets = []
    {
        std::vector<NamedChordSet> made;
        for (const auto& factory : factories)
            made.push_back (setOf (factory));
        return made;
    }();

    return sets;
}
