#pragma once

#include <array>

/*  The chord builder turns one played key into the notes of a chord: it snaps the key to the
    current scale when a key mode is on, stacks the chord type and any extensions on the root,
    then inverts, spreads and transposes the voicing and, when asked, moves it as close as
    possible to the chord that sounded before. It is one pure function over two plain records,
    so the processor can call it on the audio thread and the editor can call it at the same
    time to learn which chord type a key gives; the caller keeps the previous chord.

    A key mode plays in the major or natural minor key, or in one of the modes and minor scales
    chosen with ChordSettings::scale. A played key snaps to the nearest note of the scale, and the
    chord on that degree is the triad stacked in thirds from the scale's own notes: major, minor,
    diminished or augmented as the scale makes it. The extensions are fixed intervals above the
    root unless they come from the key: then the sixth, the seventh and the ninth are the scale's
    own notes five, six and eight degrees above the chord's, so a seventh is whichever the scale
    holds and the major seventh switch gives that same note. */

namespace nuvel
{

/** The chord types, numbered as ChordSettings::type and Chord::type hold them. */
enum ChordType { majorChord, minorChord, sus2Chord, sus4Chord, diminishedChord, augmentedChord, chordTypeCount };

/** The harmony settings, as the processor reads them from its parameters. Out-of-range values
    are clamped or folded by makeChord, never rejected. */
struct ChordSettings
{
    int type = 0;      // 0 Major, 1 Minor, 2 Sus 2, 3 Sus 4, 4 Dim, 5 Aug; ignored in the key modes
    int keyMode = 0;   // 0 or less chromatic, 1 major key, 2 or more minor key; scale may choose another
    int key = 0;       // pitch class of the key's root, any integer taken modulo 12
    int inversion = 0; // -3..3; positive raises the lowest notes, negative lowers the highest
    int spread = 0;    // 0 Close, 1 Open, 2 Wide
    int octave = 0;    // -2..2
    bool sixth = false;
    bool seventh = false;
    bool major7 = false;
    bool ninth = false;
    bool voiceLead = false;
    int scale = 0; // of the key modes: 0 the key mode's own, 1 Dorian, 2 Phrygian, 3 Lydian,
                   // 4 Mixolydian, 5 Locrian, 6 harmonic minor, 7 melodic minor
    bool extensionsFromKey = false; // in the key modes, the extensions are the scale's own notes
};

/** A built chord. A plain record so it can be copied and kept on the audio thread. */
struct Chord
{
    static constexpr int maxNotes = 16;

    std::array<int, maxNotes> notes {}; // ascending; entries from count on are 0
    int count = 0;
    int root = 0; // after the key snap and octave shift; inversion, spread and voice leading keep it
    int type = 0; // the type actually built, which in the key modes comes from the scale degree
    int degree = -1; // 0..6, the scale degree the chord stands on in the key modes; -1 in chromatic mode
};

/** Builds the chord for a played note. previous is the chord built last time, or null; it is
    only read when settings.voiceLead is on and it holds at least one note. Reentrant, and
    allocates nothing. */
Chord makeChord (int note, const ChordSettings& settings, const Chord* previous);

} // namespace nuvel
