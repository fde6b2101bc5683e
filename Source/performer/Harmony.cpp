#include "performer/Harmony.h"

#include "engine/ChordNames.h"

#include <algorithm>
#include <array>

namespace nuvel
{
namespace
{
// Also gives 0 for an empty mask, so callers must rule that out first.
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
    // One place more than a chord's notes, so the bass fits even after a full chord.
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
    // the one the first eleven digits always gave. The progression and pattern switches choose
    // which chord is played and how, as the mode does. Then the first ten, a neutral setting
    // giving the digit 4, and the extension.
    const std::array<int64_t, 16> digits { settings.progressionOn ? 1 : 0, settings.patternOn ? 1 : 0, settings.customChords ? 1 : 0, settings.scale,
                                           settings.extensionsFromKey ? 1 : 0, settings.chordType + 4, settings.keyMode + 4,
                                           settings.key + 4, settings.inversion + 4, settings.spread + 4, settings.octave + 4,
                                           settings.voiceLead ? 5 : 4, settings.bass ? 5 : 4, settings.bassOctave + 4, settings.mode + 4,
                                           settings.extension + 1 };

    // Each digit by its power of 17, side by side: a block works this out every time.
    constexpr auto powers = []
    {
        std::array<int64_t, 16> weights {};
        weights.back() = 1;
        for (auto i = weights.size() - 1; i-- > 0;)
            weights[i] = weights[i + 1] * 17;
        return weights;
    }();

    int64_t fingerprint = 0;
    for (size_t i = 0; i < digits.size(); ++i)
        fingerprint += digits[i] * powers[i];
    return fingerprint;
}

int chooseExtension (int mask, int previousMask, int selected, bool preferNew) noexcept
{
    // Clearing the lowest bit leaves nothing when at most one is set, so there is no choice to
    // make.
    if ((mask & (mask - 1)) == 0)
        return mask == 0 ? -1 : highestExtension (mask);

    const auto selectedBit = selected >= 0 ? 1 << selected : 0;
    auto keep = mask;

    // When the mask has changed, the extension already selected is set aside: with bits 1 and 2 on
    // and 1 selected, 2 wins. An unchanged mask keeps the selected one.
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

NoteSpelling spellingOf (const PlayedChord& chord) noexcept
{
    return NoteSpelling::of (chord.keyMode, chord.key, chord.scale);
}

std::string chordName (const PlayedChord& chord)
{
    int count = 0;
    const auto notes = soundingNotes (chord, count);
    const auto spelling = spellingOf (chord);
    return chord.learned ? nameOfNotes (notes.data(), count, spelling) : chordSymbol (chord.root, notes.data(), count, spelling);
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
    // Without a degree there is no numeral, and a learned chord has none to show.
    if (chord.degree < 0 || chord.learned)
        return {};

    int count = 0;
    const auto notes = soundingNotes (chord, count);
    return romanNumeral (chord.degree, chord.root, notes.data(), count);
}
} // namespace nuvel
