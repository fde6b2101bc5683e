#include "engine/Chord.h"

#include "engine/Scales.h"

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

// Semitones from degree up to the scale note degrees above it, counting on through the octaves.
constexpr int stepsAbove (const std::array<int, degreeCount>& steps, int degree, int degrees)
{
    const int target = degree + degrees;
    return steps[target % degreeCount] + 12 * (target / degreeCount) - steps[degree];
}

// The chord type of the triad stacked in thirds from the scale's own notes on degree, or
// chordTypeCount if no type has its intervals.
constexpr int triadTypeOn (const std::array<int, degreeCount>& steps, int degree)
{
    for (int type = 0; type < chordTypeCount; ++type)
        if (chordIntervals[type][1] == stepsAbove (steps, degree, 2)
            && chordIntervals[type][2] == stepsAbove (steps, degree, 4))
            return type;

    return chordTypeCount;
}

// What the key modes look up for each scale, derived from its steps.
struct ScaleShape
{
    std::array<int, 12> degreeAt {}; // by semitones above the key's root; -1 off the scale
    std::array<int, degreeCount> triadTypes {};
};

constexpr std::array<ScaleShape, scaleCount> makeScaleShapes()
{
    std::array<ScaleShape, scaleCount> shapes {};

    for (int scale = 0; scale < scaleCount; ++scale)
    {
        auto& shape = shapes[scale];

        for (auto& degree : shape.degreeAt)
            degree = -1;

        for (int degree = 0; degree < degreeCount; ++degree)
        {
            shape.degreeAt[scaleSteps[scale][degree]] = degree;
            shape.triadTypes[degree] = triadTypeOn (scaleSteps[scale], degree);
        }
    }

    return shapes;
}

constexpr auto scaleShapes = makeScaleShapes();

constexpr bool everyDegreeHasATriad()
{
    for (const auto& shape : scaleShapes)
        for (const int type : shape.triadTypes)
            if (type == chordTypeCount)
                return false;

    return true;
}

static_assert (everyDegreeHasATriad(), "every degree of every scale must stack thirds into a known triad");

struct Extension
{
    int interval;     // semitones above the root
    int degreesAbove; // with the extensions from the key, the scale note this many degrees above the chord's
};

// Sixth, minor seventh, major seventh and ninth, in the order they are added. The ninth lies in
// the next octave because extensions are never folded down; from the key, both sevenths are the
// scale's own seventh.
constexpr std::array<Extension, 4> extensions { { { 9, 5 }, { 10, 6 }, { 11, 6 }, { 14, 8 } } };

static_assert (chordIntervals[0].size() + extensions.size() <= Chord::maxNotes,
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

// Returns the scale note nearest to note on the keyboard; of two at the same distance the lower
// wins. Every octave holds notes of the scale, so the search ends within a few steps.
int snapToScale (int note, const ScaleShape& shape, int keyRoot)
{
    for (int distance = 0;; ++distance)
        for (const int candidate : { note - distance, note + distance })
            if (candidate >= lowestNote && candidate <= highestNote
                && shape.degreeAt[pitchClass (candidate - keyRoot)] >= 0)
                return candidate;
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

    const int scale = scaleOf (settings.keyMode, settings.scale);
    int degree = -1;

    if (settings.keyMode >= 1)
    {
        const auto& shape = scaleShapes[scale];
        const int keyRoot = pitchClass (settings.key);
        note = snapToScale (note, shape, keyRoot);
        degree = shape.degreeAt[pitchClass (note - keyRoot)];
        type = shape.triadTypes[degree];
    }

    int root = note + 12 * std::clamp (settings.octave, -maxOctaveShift, maxOctaveShift);

    while (root < lowestNote)
        root += 12;

    while (root > highestNote)
        root -= 12;

    Chord chord;

    for (const int interval : chordIntervals[type])
        if (! hasPitchClassOf (chord, root + interval))
            append (chord, root + interval);

    const std::array<bool, extensions.size()> extensionFlags { settings.sixth, settings.seventh,
                                                               settings.major7, settings.ninth };
    const bool extensionsFromKey = settings.extensionsFromKey && degree >= 0;

    for (size_t i = 0; i < extensions.size(); ++i)
    {
        const int interval = extensionsFromKey ? stepsAbove (scaleSteps[scale], degree, extensions[i].degreesAbove)
                                               : extensions[i].interval;
        const int extension = root + interval;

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
    chord.degree = degree;
    return chord;
}

} // namespace nuvel
