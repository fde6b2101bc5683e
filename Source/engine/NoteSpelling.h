#pragma once

#include <array>
#include <cstdint>
#include <string>

/*  How a key writes the twelve pitch classes, each as a letter with its accidental, so that chord
    names read in the key they were played in.

    In a key mode the tonic takes, of its two names on a black key, the one whose key signature
    holds fewer accidentals (Db major, C# minor, G# minor, C# Dorian; on a tie the name the key
    menu gives first: F# major, Eb minor). The modes take the signature of the major scale they
    come from, the harmonic and melodic minor the signature of their natural minor. Each degree of
    the scale then takes the next letter with the accidental it needs (E major: G#, D#; A harmonic
    minor: G#; C Phrygian: Db; F# harmonic minor: E#; G# harmonic minor: F##). A pitch class
    outside the scale is written as the chromatic note it is above the tonic's letter: #1 (b2
    where the scale has a minor third, the Neapolitan), b3 or the raised 3rd, #4, b6 or the raised
    6th, b7 or the raised 7th; a white key outside the scale is always written natural (E major
    writes F, not E#), except the raised 7th of the minor key and of Dorian, the leading tone
    (B# in C# minor).

    Outside a key mode the signature of the key's major key chooses sharps (G D A E B F#) or flats
    (F Bb Eb Ab Db) for every black key; C keeps the fixed names C# Eb F# Ab Bb and the names its
    chords always had.

    A chord tone is written by its letter over the root (E/G#, and in Eb minor Abm/Cb); a tension
    (b9, #11) is a figure, and a tension or a note foreign to the chord in the bass is written as
    the key writes its pitch class.

    Plain values, made on any thread without allocating; the names are static texts. */

namespace nuvel
{

/** The pitch class of a MIDI note, or of any int: 0 (C) to 11 (B). */
constexpr int pitchClassOf (int note)
{
    const int remainder = note % 12;
    return remainder < 0 ? remainder + 12 : remainder;
}

class NoteSpelling
{
public:
    /** The fixed names C C# D Eb E F F# G Ab A Bb B: outside the key modes in the key of C. */
    NoteSpelling() noexcept;

    /** The spelling of a key as nuvel::ChordSettings holds it: keyMode 0 or less chromatic, 1 a
        major key, 2 or more a minor key; key a pitch class (any int, modulo 12); scale as
        ChordSettings::scale (clamped). */
    static NoteSpelling of (int keyMode, int key, int scale) noexcept;

    /** The name of a pitch class (any int, modulo 12): "G#", "Db", "F##". */
    const char* name (int pitchClass) const noexcept;

    /** pitchClass written with the letter letterSteps above the one lower is written with: a chord
        tone over its root (the third of E is G#, of Ab in Eb minor Cb). It takes the accidental
        it needs, a double one only where the key writes the note so (F## in G# minor); in the
        fixed names only a black key is written this way, and a white key stays natural, as they
        always were. Anything else, and a negative letterSteps, gives the pitch class's own name. */
    const char* nameAbove (int pitchClass, int lower, int letterSteps) const noexcept;

    /** A MIDI note with its octave, middle C being C4; the octave is the letter's: "Eb3", "B#3"
        (MIDI note 60). */
    std::string noteName (int note) const;

    /** A letter and its accidental. */
    struct Written
    {
        int8_t letter = 0;     // 0 C .. 6 B
        int8_t accidental = 0; // semitones: -2 .. 2
    };

private:
    std::array<Written, 12> written {};
    bool fixed = true; // the fixed names, whose chord tones take a letter of their own only on a black key
};

} // namespace nuvel
