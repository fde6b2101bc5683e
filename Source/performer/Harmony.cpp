#include "performer/Harmony.h"

#include "engine/ChordNames.h"

#include <algorithm>
#include <array>

namespace nuvel
{
namespace
{
int highestExtension (int mask)
{
    for (int index = 3; index > 0; --index)
        if ((mask & (1 << index)) != 0)
            return index;

    return 0;
}

/** Every note that sounds of a chord: its notes and its bass. */
std::array<int, Chord::maxNotes + 1> soundingNotes (const PlayedChord& chord, int& count)
{
    std::array<int, Chord::maxNotes + 1> notes {};
    count = std::clamp (chord.count, 0, Chord::maxNotes);
    std::copy (chord.notes.begin(), chord.notes.begin() + count, notes.begin());
    if (chord.bass >= 0)
        notes[(size_t) count++] = chord.bass;
    return notes;
}
} // namespace

int64_t harmonyFingerprint (const PerformanceSettings& settings) noexcept
{
    // The settings added since lead, each as its own value: at their defaults (0) the number is
    // the one the first eleven digits always gave. The pattern switch chooses how the chord is
    // played, as the mode does.
    const std::array<int, 4> addedDigits { settings.patternOn ? 1 : 0, settings.customChords ? 1 : 0, settings.scale,
                                           settings.extensionsFromKey ? 1 : 0 };

    // In the order of the digits; a neutral setting gives the digit 4.
    const std::array<int, 10> digits { settings.chordType, settings.keyMode, settings.key, settings.inversion, settings.spread,
                                       settings.octave, settings.voiceLead ? 1 : 0, settings.bass ? 1 : 0, settings.bassOctave, settings.mode };

    int64_t fingerprint = 0;
    for (const auto digit : addedDigits)
        fingerprint = fingerprint * 17 + digit;
    for (const auto digit : digits)
        fingerprint = fingerprint * 17 + (digit + 4);

    return fingerprint * 17 + (settings.extension + 1);
}

int chooseExtension (int mask, int previousMask, int selected, bool preferNew) noexcept
{
    if ((mask & (mask - 1)) == 0)
        return mask == 0 ? -1 : highestExtension (mask);

    const auto selectedBit = selected >= 0 ? 1 << selected : 0;
    auto keep = mask;

    if (preferNew && mask != previousMask)
    {
        const auto fresh = mask & ~selectedBit;
        if (fresh != 0)
            keep = fresh;
    }
    else if (preferNew && selected >= 0 && (mask & selectedBit) != 0)
    {
        keep = selectedBit;
    }

    return highestExtension (keep);
}

std::string chordName (const PlayedChord& chord)
{
    int count = 0;
    const auto notes = soundingNotes (chord, count);
    return chord.learned ? nameOfNotes (notes.data(), count) : chordSymbol (chord.root, notes.data(), count);
}

std::string chordName (const LearnedChord& chord)
{
    PlayedChord played;
    played.learned = true;
    played.count = chord.count;
    std::copy (chord.notes.begin(), chord.notes.begin() + chord.count, played.notes.begin());
    return chordName (played);
}

std::string degreeName (const PlayedChord& chord)
{
    if (chord.degree < 0 || chord.learned)
        return {};

    int count = 0;
    const auto notes = soundingNotes (chord, count);
    return romanNumeral (chord.degree, chord.root, notes.data(), count);
}
} // namespace nuvel
