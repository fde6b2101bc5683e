/*
 * Turns loose notes into chords and strings chords into a progression. chordOfNotes returns its
 * notes ascending and without repeats, and add compares chords counting on the lowest standing
 * first. add grows one record until a chord no longer fits, then ignores later ones; progression()
 * sets the tonic on a copy, so adding can go on afterwards.
 */
#include "performer/ProgressionBuilder.h"

#include "performer/ProgressionHarmony.h"

#include <algorithm>
#include <bitset>

namespace nuvel
{
namespace
{
std::bitset<12> pitchClassesOf (const LearnedChord& chord)
{
    std::bitset<12> classes;
    for (int i = 0; i < chord.count; ++i)
        classes.set (chord.notes[(size_t) i] % 12);
    return classes;
}

// Octaves and doublings don't count: 48 64 67 and 60 64 67 72 match, while 64 67 72 has another
// bass and doesn't.
bool isSameChord (const LearnedChord& a, const LearnedChord& b)
{
    return a.count > 0 && b.count > 0 && pitchClassesOf (a) == pitchClassesOf (b) && a.notes[0] % 12 == b.notes[0] % 12;
}
} // namespace

LearnedChord chordOfNotes (std::vector<int> notes)
{
    notes.erase (std::remove_if (notes.begin(), notes.end(), [] (int note) { return note < 0 || note > 127; }), notes.end());
    std::sort (notes.begin(), notes.end());
    notes.erase (std::unique (notes.begin(), notes.end()), notes.end());

    std::vector<int> kept;
    const auto keep = [&kept] (int note)
    {
        if ((int) kept.size() < LearnedChord::maxNotes && std::find (kept.begin(), kept.end(), note) == kept.end())
            kept.push_back (note);
    };

    if (! notes.empty())
    {
        keep (notes.front());
        keep (notes.back());
    }

    std::bitset<12> classes;
    for (const auto note : kept)
        classes.set ((size_t) (note % 12));

    // From 36 48 52 55 60 64 67 70 72 76, the outer 36 and 76 are in already; this adds 55 and 70,
    // and the pass below fills up with 48, 52, 60 and 64.
    for (const auto note : notes)
    {
        if (! classes[(size_t) (note % 12)])
        {
            keep (note);
            classes.set ((size_t) (note % 12));
        }
    }

    for (const auto note : notes)
        keep (note);

    std::sort (kept.begin(), kept.end());
    LearnedChord chord;
    for (const auto note : kept)
        chord.notes[(size_t) chord.count++] = (uint8_t) note;
    return chord;
}

void ProgressionBuilder::add (const LearnedChord& chord, int beats)
{
    // Once a chord is left out, a later one is not at once after the last kept.
    if (chord.count == 0 || cut)
        return;

    // Without this a length of 0 would skip the loop below and lose the chord.
    beats = std::max (beats, ProgressionChord::minBeats);

    if (built.count > 0)
    {
        auto& last = built.chords[(size_t) built.count - 1];
        if (isSameChord (last.chord, chord))
        {
            // A 10-beat chord repeated for 10 more takes 6 here, up to 16, and the other 4 become
            // a new entry.
            const auto added = std::min (beats, ProgressionChord::maxBeats - last.beats);
            last.beats += added;
            beats -= added;
        }
    }

    while (beats > 0)
    {
        if (built.count == Progression::maxChords)
        {
            cut = true;
            return;
        }

        const auto length = std::min (beats, ProgressionChord::maxBeats);
        built.chords[(size_t) built.count++] = { chord, length };
        beats -= length;
    }
}

Progression ProgressionBuilder::progression() const
{
    auto progression = built;
    if (progression.count > 0)
        progression.tonic = tonicNear (rootOf (progression.chords[0].chord));
    return progression;
}
} // namespace nuvel
