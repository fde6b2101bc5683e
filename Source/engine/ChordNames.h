#pragma once

#include "engine/NoteSpelling.h"

#include <string>

/*  Chord names as players write them: the symbol of a chord whose root is known, such as one the
    chord builder made ("G7sus4", "E/G#"), the name of a chord known only by its notes, such as one
    a player taught the instrument by playing it ("Ebmaj7#11/Bb", "F/G"), and the roman numeral of
    a chord in a key ("ii7", "viiø7"). Symbols are ASCII apart from the degree signs ° and ø, in
    UTF-8. These build strings, so they belong to the editor and the message thread, never to the
    audio thread. */

namespace nuvel
{

/** The name of a pitch class (any int, taken modulo 12) in the fixed names:
    C C# D Eb E F F# G Ab A Bb B. */
const char* pitchClassName (int pitchClass);

/** The usual symbol of a chord whose root is known, such as one the chord builder made: root as a
    MIDI note (only its pitch class counts); notes are every note that sounds, the bass included,
    in any order, any octave (count 0..16). When the lowest note's pitch class is not the root's,
    the chord is a slash chord over it ("E/G#"). No notes: "". Any tension over this root is
    written, usual or not ("Em(b9)"); notes no symbol can hold over it are listed as nameOfNotes
    lists them ("C-Db-D"). Every note is written as spelling has it, the notes of the chord as the
    chord tones they are over the root ("Abm/Cb" in Eb minor). */
std::string chordSymbol (int root, const int* notes, int count, const NoteSpelling& spelling = NoteSpelling());

/** A chord named from its notes alone (a chord a player learned by playing it), in the usual
    symbols: the root is found from the notes. Every pitch class that sounds is tried as the root,
    and every plain chord over a bass that is not in it ("F/G"); the most usual of these names
    wins, the lowest root of equals. One pitch class: its name. Two pitch classes: the interval
    from the lowest note up to the other, "C-E (maj 3rd)", or when a root is doubled under its
    fifth, the power chord "C5". No known name: the pitch classes in the
    order they sound from the lowest note, each once, "C-Db-D". Chords with a known name have a
    third, or a sus tone held by a perfect fifth (a sus4 also by a minor seventh alone), and only
    the tensions usual over their kind of chord: a flat ninth over a dominant seventh, say, but
    not over a major one. Three notes that are a triad over one of its own tones are named so,
    rather than as a seventh chord without its fifth: B E A is Esus4/B, not B7sus4. Notes are
    written as for chordSymbol. */
std::string nameOfNotes (const int* notes, int count, const NoteSpelling& spelling = NoteSpelling());

/** The pitch class of the root nameOfNotes names the notes over ("Bb" of "Bb7/D", "F" of "F/G");
    the lowest note's where the name stands on no root (one pitch class, an interval, a power
    chord, a list of notes). 0 for no notes. */
int rootOfNotes (const int* notes, int count);

/** The roman numeral of a chord built on a scale degree (0 = the first degree, any int taken
    modulo 7) of a key: upper case when its third is major (or it has none), lower case when
    minor; "°" for a diminished triad, "ø7" for a half-diminished seventh, "°7" for a diminished
    seventh, "+" for an augmented triad; then the figures of the symbol: "7" for a minor seventh,
    "maj7" for a major seventh, "6", "add9" and the like. root and notes as for chordSymbol; the
    bass is left out, since a slash after a numeral reads as a secondary chord. Examples: ii7,
    V7, vii°, III+, IVmaj7, viiø7, I, vi. No notes: "". */
std::string romanNumeral (int degree, int root, const int* notes, int count);

} // namespace nuvel
