/*
 * Reads harmony from notes: a chord's root, a tonic near middle C, whether a progression is in
 * minor, and a chord's Roman numeral. Roots are compared as semitones above the tonic, wrapped to
 * one octave, so the octave a chord is voiced in doesn't matter. numeralOf takes the mode from its
 * caller, and isInMinor can supply it.
 */
#include "performer/ProgressionHarmony.h"

#include "engine/ChordNames.h"
#include "engine/NoteSpelling.h"

#include <algorithm>
#include <array>

namespace nuvel
{
namespace
{
constexpr int middleC = 60;

// A root by the semitones it lies above the tonic: the scale degree it is written on (0 the
// first) and the sign before the numeral.
struct Place
{
    int degree;
    const char* sign;
};

constexpr std::array<Place, 12> majorPlaces { { { 0, "" }, { 1, "b" }, { 1, "" }, { 2, "b" }, { 2, "" }, { 3, "" },
                                                 { 3, "#" }, { 4, "" }, { 5, "b" }, { 5, "" }, { 6, "b" }, { 6, "" } } };
// Degrees of the minor scale carry no sign here: 3 semitones up is a plain third degree, where
// major writes it with "b". Both 10 and 11 give the seventh degree unsigned.
constexpr std::array<Place, 12> minorPlaces { { { 0, "" }, { 1, "b" }, { 1, "" }, { 2, "" }, { 2, "#" }, { 3, "" },
                                                 { 3, "#" }, { 4, "" }, { 5, "" }, { 5, "#" }, { 6, "" }, { 6, "" } } };

/** The chord's first count notes, as the names read them. */
std::array<int, LearnedChord::maxNotes> notesOf (const LearnedChord& chord, int count)
{
    std::array<int, LearnedChord::maxNotes> notes {};
    for (int i = 0; i < count; ++i)
        notes[(size_t) i] = chord.notes[(size_t) i];
    return notes;
}
} // namespace

int rootOf (const LearnedChord& chord)
{
    const auto count = std::clamp (chord.count, 0, LearnedChord::maxNotes);
    return rootOfNotes (notesOf (chord, count).data(), count);
}

int tonicNear (int rootPitchClass)
{
    // The result lies in 54..65: pitch class 5 gives 65, 6 gives 54 and 7 gives 55.
    const auto above = pitchClassOf (rootPitchClass - middleC);
    return above <= 5 ? middleC + above : middleC + above - 12;
}

bool isInMinor (const Progression& progression)
{
    const auto tonic = pitchClassOf (progression.tonic);

    for (int i = 0; i < progression.count; ++i)
    {
        const auto& chord = progression.chords[(size_t) i].chord;
        // The first chord rooted on the tonic decides alone; later ones aren't looked at.
        if (rootOf (chord) != tonic)
            continue;

        bool minorThird = false, majorThird = false;
        for (int n = 0; n < chord.count; ++n)
        {
            minorThird = minorThird || pitchClassOf (chord.notes[(size_t) n] - tonic) == 3;
            majorThird = majorThird || pitchClassOf (chord.notes[(size_t) n] - tonic) == 4;
        }
        // A tonic chord with both thirds, or with neither, counts as major, as does a progression
        // with no tonic chord.
        return minorThird && ! majorThird;
    }

    return false;
}

std::string numeralOf (const LearnedChord& chord, int tonic, bool minor)
{
    if (chord.count == 0)
        return {};

    const auto root = rootOf (chord);
    // With tonic 60, a root of pitch class 8 is "b" on the sixth degree in major and the plain
    // sixth in minor.
    const auto& place = (minor ? minorPlaces : majorPlaces)[(size_t) pitchClassOf (root - tonic)];

    const auto count = std::clamp (chord.count, 0, LearnedChord::maxNotes);
    return place.sign + romanNumeral (place.degree, root, notesOf (chord, count).data(), count);
}
} // namespace nuvel
