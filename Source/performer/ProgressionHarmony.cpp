#include "performer/ProgressionHarmony.h"

#include "engine/ChordNames.h"
#include "engine/NoteSpelling.h"
#include "performer/Harmony.h"

#include <array>
#include <string_view>

namespace nuvel
{
namespace
{
constexpr std::string_view letters = "CDEFGAB";
constexpr std::array<int, 7> naturals { 0, 2, 4, 5, 7, 9, 11 };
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
constexpr std::array<Place, 12> minorPlaces { { { 0, "" }, { 1, "b" }, { 1, "" }, { 2, "" }, { 2, "#" }, { 3, "" },
                                                 { 3, "#" }, { 4, "" }, { 5, "" }, { 5, "#" }, { 6, "" }, { 6, "" } } };
} // namespace

int rootOf (const LearnedChord& chord)
{
    if (chord.count == 0)
        return 0;

    const auto name = chordName (chord);
    const auto letter = name.empty() ? std::string_view::npos : letters.find (name[0]);
    if (letter == std::string_view::npos)
        return chord.notes[0] % 12;

    auto pitchClass = naturals[letter];
    for (size_t i = 1; i < name.size() && (name[i] == '#' || name[i] == 'b'); ++i)
        pitchClass += name[i] == '#' ? 1 : -1;

    return pitchClassOf (pitchClass);
}

int tonicNear (int rootPitchClass)
{
    const auto above = pitchClassOf (rootPitchClass - middleC);
    return above <= 5 ? middleC + above : middleC + above - 12;
}

bool isInMinor (const Progression& progression)
{
    const auto tonic = pitchClassOf (progression.tonic);

    for (int i = 0; i < progression.count; ++i)
    {
        const auto& chord = progression.chords[(size_t) i].chord;
        if (rootOf (chord) != tonic)
            continue;

        bool minorThird = false, majorThird = false;
        for (int n = 0; n < chord.count; ++n)
        {
            minorThird = minorThird || pitchClassOf (chord.notes[(size_t) n] - tonic) == 3;
            majorThird = majorThird || pitchClassOf (chord.notes[(size_t) n] - tonic) == 4;
        }
        return minorThird && ! majorThird;
    }

    return false;
}

std::string numeralOf (const LearnedChord& chord, int tonic, bool minor)
{
    if (chord.count == 0)
        return {};

    const auto root = rootOf (chord);
    const auto& place = (minor ? minorPlaces : majorPlaces)[(size_t) pitchClassOf (root - tonic)];

    std::array<int, LearnedChord::maxNotes> notes {};
    for (int i = 0; i < chord.count; ++i)
        notes[(size_t) i] = chord.notes[(size_t) i];

    return place.sign + romanNumeral (place.degree, root, notes.data(), chord.count);
}
} // namespace nuvel
