#include "engine/Chord.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace nuvel
{
namespace
{

constexpr int lowestNote = 0;
constexpr int highestNote = 127;
constexpr int maxInversionSteps = 3;
constexpr int maxOctaveShift = 2;
constexpr int maxSpread = 2;

// In the order of ChordSettings::type.
enum ChordType { majorChord, minorChord, sus2Chord, sus4Chord, diminishedChord, augmentedChord, chordTypeCount };

// Semitones above the root, by chord type. No list repeats a pitch class, so every triad has
// three notes.
constexpr std::array<std::array<int, 3>, chordTypeCount> chordIntervals { {
    { 0, 4, 7 },
    { 0, 3, 7 },
    { 0, 2, 7 },
    { 0, 5, 7 },
    { 0, 3, 6 },
    { 0, 4, 8 },
} };

struct ScaleDegree
{
    int offset; // semitones above the key's root
    int type;
};

// Degrees 1..7 of the major key, then of the natural minor key.
constexpr std::array<std::array<ScaleDegree, 7>, 2> scaleDegrees { {
    { { { 0, majorChord }, { 2, minorChord }, { 4, minorChord }, { 5, majorChord },
        { 7, majorChord }, { 9, minorChord }, { 11, diminishedChord } } },
    { { { 0, minorChord }, { 2, diminishedChord }, { 3, majorChord }, { 5, minorChord },
        { 7, minorChord }, { 8, majorChord }, { 10, majorChord } } },
} };

// Sixth, minor seventh, major seventh and ninth above the root, in the order they are added.
// The ninth lies in the next octave because extensions are never folded down.
constexpr std::array<int, 4> extensionOffsets { 9, 10, 11, 14 };

static_assert (chordIntervals[0].size() + extensionOffsets.size() <= Chord::maxNotes,
               "a triad with every extension must fit into a chord");

// A previous note further away than this counts as this far, so that one stray note of a
// foreign previous chord cannot dominate the voice-leading cost.
constexpr int maxLeadingDistance = 256;

// Voice leading weighs only the distance to the previous chord, so a chain of chords would walk
// step by step to the edge of the keyboard, and a change of octave or inversion would be undone.
// A voicing whose mean note lies further than this from the mean of the chord as asked for is
// therefore never taken.
constexpr double maxLeadingDrift = 9.0;

// Notes outside this range sound muddy or shrill, so voice leading steers away from them.
constexpr int comfortableLow = 24;
constexpr int comfortableHigh = 108;
constexpr int outOfRangeWeight = 16;

// Slightly prefers the candidates that move the chord least, which also decides otherwise equal ones.
constexpr double movementCost = 0.001;

// The voice-leading search tries every octave shift in this range.
constexpr int maxLeadingShift = 5;

int pitchClass (int note)
{
    const int remainder = note % 12;
    return remainder < 0 ? remainder + 12 : remainder;
}

int lowest (const Chord& chord)  { return chord.notes[0]; }
int highest (const Chord& chord) { return chord.notes[chord.count - 1]; }

bool hasPitchClassOf (const Chord& chord, int note)
{
    const int wanted = pitchClass (note);
    return std::any_of (chord.notes.begin(), chord.notes.begin() + chord.count,
                        [wanted] (int n) { return pitchClass (n) == wanted; });
}

void append (Chord& chord, int note)
{
    chord.notes[chord.count++] = note;
}

void sortNotes (Chord& chord)
{
    std::sort (chord.notes.begin(), chord.notes.begin() + chord.count);
}

void transpose (Chord& chord, int semitones)
{
    for (int i = 0; i < chord.count; ++i)
        chord.notes[i] += semitones;
}

// Each step moves one outer note by an octave, so the chord climbs or sinks by one voicing.
void invert (Chord& chord, int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        chord.notes[0] += 12;
        sortNotes (chord);
    }

    for (int i = 0; i < -steps; ++i)
    {
        chord.notes[chord.count - 1] -= 12;
        sortNotes (chord);
    }
}

// Returns the scale note nearest to note and sets type to the chord type of its degree.
int snapToKey (int note, int keyMode, int key, int& type)
{
    const auto& degrees = scaleDegrees[keyMode == 1 ? 0 : 1];
    const int keyRoot = pitchClass (key);
    int snapped = note;
    int bestDistance = highestNote + 1;

    for (int candidate = lowestNote; candidate <= highestNote; ++candidate)
    {
        const int offset = pitchClass (candidate - keyRoot);
        const auto degree = std::find_if (degrees.begin(), degrees.end(),
                                          [offset] (const ScaleDegree& d) { return d.offset == offset; });
        const int distance = std::abs (candidate - note);

        // Strictly nearer only: of two scale notes at the same distance the lower one wins.
        if (degree != degrees.end() && distance < bestDistance)
        {
            bestDistance = distance;
            snapped = candidate;
            type = degree->type;
        }
    }

    return snapped;
}

void spreadOut (Chord& chord, int spread)
{
    if (spread == 0 || chord.count < 2)
        return;

    for (int i = 1; i < chord.count; ++i)
    {
        if (spread == 1)
            chord.notes[i] += (i % 2 == 1) ? 12 : 0;
        else
            chord.notes[i] += (i == 1) ? 12 : 24;
    }

    sortNotes (chord);
}

void foldIntoRange (Chord& chord)
{
    while (lowest (chord) < lowestNote)
        transpose (chord, 12);

    while (highest (chord) > highestNote)
        transpose (chord, -12);
}

int nearestDistance (int note, const Chord& others)
{
    int nearest = maxLeadingDistance;

    for (int i = 0; i < others.count; ++i)
        nearest = std::min (nearest, std::abs (note - others.notes[i]));

    return nearest;
}

double meanNote (const Chord& chord)
{
    double sum = 0.0;

    for (int i = 0; i < chord.count; ++i)
        sum += chord.notes[i];

    return sum / chord.count;
}

// Both directions count, so a candidate pays for its notes that have no near previous note and
// for previous notes left without a near successor.
double leadingCost (const Chord& candidate, const Chord& previous, int movement)
{
    int cost = 0;

    for (int i = 0; i < candidate.count; ++i)
    {
        const int note = candidate.notes[i];
        const int distance = nearestDistance (note, previous);
        const int outside = std::max (comfortableLow - note, 0) + std::max (note - comfortableHigh, 0);
        cost += distance * distance + outOfRangeWeight * outside * outside;
    }

    for (int i = 0; i < previous.count; ++i)
    {
        const int distance = nearestDistance (previous.notes[i], candidate);
        cost += distance * distance;
    }

    return static_cast<double> (cost) + movementCost * movement;
}

// Searches the rotations and octave shifts of chord for the voicing nearest to previousChord.
Chord leadVoices (const Chord& chord, const Chord& previousChord)
{
    // Clamping the previous notes to the distance that can still count keeps the differences of
    // arbitrary stored values from overflowing.
    Chord previous;
    previous.count = std::min (previousChord.count, Chord::maxNotes);

    for (int i = 0; i < previous.count; ++i)
        previous.notes[i] = std::clamp (previousChord.notes[i],
                                        lowestNote - maxLeadingDistance,
                                        highestNote + maxLeadingDistance);

    Chord best = chord;
    double bestCost = std::numeric_limits<double>::max();
    const double askedMean = meanNote (chord);

    for (int rotation = -chord.count; rotation <= chord.count; ++rotation)
    {
        Chord rotated = chord;
        invert (rotated, rotation);

        for (int shift = -maxLeadingShift; shift <= maxLeadingShift; ++shift)
        {
            Chord candidate = rotated;
            transpose (candidate, 12 * shift);

            if (lowest (candidate) < lowestNote || highest (candidate) > highestNote
                || std::abs (meanNote (candidate) - askedMean) > maxLeadingDrift)
                continue;

            const double cost = leadingCost (candidate, previous, std::abs (rotation) + std::abs (shift));

            // Strictly lower only, so that of equal candidates the one met first stays.
            if (cost < bestCost)
            {
                bestCost = cost;
                best = candidate;
            }
        }
    }

    return best;
}

} // namespace

Chord makeChord (int note, const ChordSettings& settings, const Chord* previous)
{
    note = std::clamp (note, lowestNote, highestNote);
    int type = std::clamp (settings.type, 0, chordTypeCount - 1);

    if (settings.keyMode >= 1)
        note = snapToKey (note, settings.keyMode, settings.key, type);

    int root = note + 12 * std::clamp (settings.octave, -maxOctaveShift, maxOctaveShift);

    while (root < lowestNote)
        root += 12;

    while (root > highestNote)
        root -= 12;

    Chord chord;

    for (const int interval : chordIntervals[type])
        if (! hasPitchClassOf (chord, root + interval))
            append (chord, root + interval);

    const std::array<bool, extensionOffsets.size()> extensionFlags { settings.sixth, settings.seventh,
                                                                     settings.major7, settings.ninth };

    for (size_t i = 0; i < extensionOffsets.size(); ++i)
    {
        const int extension = root + extensionOffsets[i];

        if (extensionFlags[i] && ! hasPitchClassOf (chord, extension))
            append (chord, extension);
    }

    sortNotes (chord);
    invert (chord, std::clamp (settings.inversion, -maxInversionSteps, maxInversionSteps));
    spreadOut (chord, std::clamp (settings.spread, 0, maxSpread));
    foldIntoRange (chord);

    if (settings.voiceLead && previous != nullptr && previous->count >= 1)
        chord = leadVoices (chord, *previous);

    chord.root = root;
    chord.type = type;
    return chord;
}

} // namespace nuvel
