#include "KeyModesAndScales.h"
#include "engine/Chord.h"
#include "engine/ChordNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

using nuvel::chordSymbol;
using nuvel::nameOfNotes;
using nuvel::NoteSpelling;
using nuvel::pitchClassName;
using nuvel::romanNumeral;
using namespace chordTests;

namespace
{

std::string symbolOf (int root, const std::vector<int>& notes)
{
    return chordSymbol (root, notes.data(), static_cast<int> (notes.size()));
}

std::string nameOf (const std::vector<int>& notes)
{
    return nameOfNotes (notes.data(), static_cast<int> (notes.size()));
}

std::string numeralOf (int degree, int root, const std::vector<int>& notes)
{
    return romanNumeral (degree, root, notes.data(), static_cast<int> (notes.size()));
}

std::string listed (const std::vector<int>& notes)
{
    std::string text;

    for (const int note : notes)
        text += (text.empty() ? "" : " ") + std::to_string (note);

    return "{" + text + "}";
}

// Notes are MIDI notes: 60 is middle C.
struct SymbolCase
{
    int root;
    std::vector<int> notes;
    const char* symbol;
};

void expectSymbols (const std::vector<SymbolCase>& cases)
{
    for (const auto& c : cases)
        EXPECT_EQ (symbolOf (c.root, c.notes), c.symbol) << "root " << c.root << ", notes " << listed (c.notes);
}

struct NameCase
{
    std::vector<int> notes;
    const char* name;
};

} // namespace

TEST (ChordNamePitchClasses, AreTakenModuloTwelve)
{
    const char* const names[] = { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };

    for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
        for (const int octave : { -3, 0, 5 })
            EXPECT_STREQ (pitchClassName (pitchClass + 12 * octave), names[pitchClass]) << pitchClass << " + 12 * " << octave;

    // INT_MIN is 8 below a multiple of 12, INT_MAX 7 above one.
    EXPECT_STREQ (pitchClassName (INT_MIN), "E");
    EXPECT_STREQ (pitchClassName (INT_MAX), "G");
}

TEST (ChordNameSymbols, TriadsSixthsAndSevenths)
{
    expectSymbols ({
        { 60, { 60, 64, 67 }, "C" },
        { 60, { 60, 63, 67 }, "Cm" },
        { 60, { 60, 63, 66 }, "Cdim" },
        { 60, { 60, 64, 68 }, "Caug" },
        { 60, { 60, 62, 67 }, "Csus2" },
        { 60, { 60, 65, 67 }, "Csus4" },
        { 60, { 48, 55, 60 }, "C5" },
        { 60, { 60, 64, 67, 69 }, "C6" },
        { 60, { 60, 63, 67, 69 }, "Cm6" },
        { 60, { 60, 64, 67, 70 }, "C7" },
        { 60, { 60, 64, 67, 71 }, "Cmaj7" },
        { 60, { 60, 63, 67, 70 }, "Cm7" },
        { 60, { 60, 63, 67, 71 }, "Cm(maj7)" },
        { 60, { 60, 63, 66, 70 }, "Cm7b5" },
        { 60, { 60, 63, 66, 69 }, "Cdim7" },
        { 60, { 60, 63, 66, 71 }, "Cdim(maj7)" },
        { 60, { 60, 64, 68, 70 }, "C7#5" },
        { 60, { 60, 64, 68, 71 }, "Cmaj7#5" },
        { 60, { 60, 64, 68, 69 }, "Caug(add6)" },
        { 60, { 60, 65, 67, 70 }, "C7sus4" },
        { 60, { 60, 62, 67, 70 }, "C7sus2" },
        { 60, { 60, 65, 67, 69 }, "C6sus4" },
        { 60, { 60, 62, 67, 69 }, "C6sus2" },
        { 60, { 60, 65, 67, 71 }, "Cmaj7sus4" },
        // The fifth is not named when it is missing, and a sus tone held by a seventh needs none.
        { 60, { 60, 64, 70 }, "C7" },
        { 60, { 48, 63, 70, 74 }, "Cm9" },
        { 60, { 60, 65, 70 }, "C7sus4" },
        // The root may be given in any octave, and the notes in any order and octave.
        { 36, { 71, 48, 64, 55 }, "Cmaj7" },
        { 66, { 78, 73, 70, 54, 76 }, "F#7" },
        { 70, { 65, 58, 61, 70 }, "Bbm" },
    });
}

TEST (ChordNameSymbols, NinthsEleventhsAndThirteenthsStackOnASeventh)
{
    expectSymbols ({
        { 60, { 60, 64, 67, 70, 74 }, "C9" },
        { 60, { 60, 64, 67, 71, 74 }, "Cmaj9" },
        { 60, { 60, 63, 67, 70, 74 }, "Cm9" },
        { 60, { 60, 63, 67, 71, 74 }, "Cm(maj9)" },
        { 60, { 60, 63, 66, 70, 74 }, "Cm9b5" },
        { 60, { 60, 64, 67, 70, 74, 77 }, "C11" },
        { 60, { 60, 63, 67, 70, 74, 77 }, "Cm11" },
        { 60, { 48, 58, 63, 65, 74 }, "Cm11" },
        { 60, { 60, 64, 67, 70, 74, 81 }, "C13" },
        { 60, { 48, 52, 58, 69 }, "C13" },
        { 60, { 60, 64, 67, 71, 74, 81 }, "Cmaj13" },
        { 60, { 60, 63, 67, 70, 74, 77, 81 }, "Cm13" },
        { 60, { 60, 65, 67, 70, 74 }, "C9sus4" },
        { 60, { 60, 65, 67, 70, 81 }, "C13sus4" },
        // With no seventh the sixth and ninth make a 6/9.
        { 60, { 60, 64, 67, 69, 74 }, "C6/9" },
        { 60, { 60, 63, 67, 69, 74 }, "Cm6/9" },
    });
}

TEST (ChordNameSymbols, AlterationsFollowTheFigure)
{
    expectSymbols ({
        { 60, { 60, 64, 67, 70, 73 }, "C7b9" },
        { 60, { 60, 64, 67, 70, 75 }, "C7#9" },
        { 60, { 60, 64, 67, 70, 78 }, "C7#11" },
        { 60, { 60, 64, 67, 70, 80 }, "C7b13" },
        { 60, { 60, 64, 66, 70 }, "C7b5" },
        { 60, { 60, 64, 67, 71, 78 }, "Cmaj7#11" },
        { 60, { 60, 64, 67, 71, 74, 78 }, "Cmaj9#11" },
        { 60, { 60, 64, 67, 70, 74, 81, 78 }, "C13#11" },
        { 60, { 60, 64, 70, 73, 75 }, "C7b9#9" },
        { 60, { 60, 64, 68, 70, 75 }, "C7#5#9" },
        { 60, { 60, 65, 67, 70, 73 }, "C7sus4b9" },
    });
}

TEST (ChordNameSymbols, AdditionsToChordsWithoutASeventh)
{
    expectSymbols ({
        { 60, { 60, 64, 67, 74 }, "Cadd9" },
        { 60, { 60, 64, 67, 77 }, "Cadd11" },
        { 60, { 60, 63, 67, 74 }, "Cm(add9)" },
        { 60, { 60, 65, 67, 74 }, "Csus4(add9)" },
        { 60, { 60, 63, 66, 74 }, "Cdim(add9)" },
        { 60, { 60, 64, 68, 74 }, "Caug(add9)" },
        { 60, { 60, 64, 67, 74, 78 }, "C(add9,#11)" },
        { 60, { 60, 64, 67, 69, 74, 77 }, "C6/9(add11)" },
        // Altered tones go in parentheses too.
        { 67, { 55, 60, 62, 68 }, "Gsus4(b9)" },
        { 60, { 60, 64, 67, 78 }, "C(#11)" },
        { 60, { 60, 63, 67, 80 }, "Cm(b13)" },
        { 60, { 60, 64, 66 }, "C(b5)" },
    });
}

TEST (ChordNameSymbols, SlashChordsSpellTheBassAsTheChordToneItIs)
{
    expectSymbols ({
        { 60, { 52, 55, 60 }, "C/E" },
        { 60, { 55, 60, 64 }, "C/G" },
        { 60, { 46, 60, 64, 67 }, "C7/Bb" },
        { 60, { 52, 60, 67, 71 }, "Cmaj7/E" },
        { 60, { 51, 60, 66, 69 }, "Cdim7/Eb" },
        { 64, { 56, 59, 64 }, "E/G#" },
        { 68, { 60, 63, 68 }, "Ab/C" },
        { 71, { 63, 66, 71 }, "B/D#" },
        { 68, { 63, 68, 72 }, "Ab/Eb" },
        { 66, { 58, 61, 66 }, "F#/A#" },
        { 63, { 55, 58, 63 }, "Eb/G" },
        { 70, { 62, 65, 70 }, "Bb/D" },
        { 65, { 56, 60, 65 }, "Fm/Ab" },
        { 62, { 58, 62, 66 }, "Daug/A#" },       // the augmented fifth of D
        { 64, { 61, 64, 67, 70 }, "Edim7/Db" },      // the diminished seventh of E
        { 66, { 64, 66, 70, 73 }, "F#7/E" },
        { 66, { 68, 73, 78 }, "F#sus2/G#" },
        // A tension in the bass is written as its pitch class is.
        { 65, { 55, 65, 69, 72 }, "Fadd9/G" },
        { 66, { 68, 70, 73, 78, 80 }, "F#add9/Ab" },
        // The root need not sound.
        { 60, { 52, 55, 58, 62 }, "C9/E" },
    });
}

// The chord builder's names from before, which already are the usual symbols.
TEST (ChordNameSymbols, KeepTheNamesTheChordBuilderAlreadyHad)
{
    expectSymbols ({
        { 57, { 57, 60, 64 }, "Am" },
        { 66, { 66, 71, 73 }, "F#sus4" },
        { 71, { 71, 74, 77 }, "Bdim" },
        { 60, { 60, 64, 68 }, "Caug" },
        { 60, { 60, 62, 67 }, "Csus2" },
        { 60, { 60, 64, 67, 69 }, "C6" },
        { 67, { 67, 71, 74, 77 }, "G7" },
        { 65, { 65, 69, 72, 76 }, "Fmaj7" },
        { 62, { 62, 66, 69, 76 }, "Dadd9" },
        { 67, { 67, 72, 74, 77 }, "G7sus4" },
    });
}

TEST (ChordNameSymbols, NotesWithNoNameOverTheRootAreListed)
{
    expectSymbols ({
        { 60, { 60, 61, 62 }, "C-Db-D" },
        { 60, { 60, 67, 70 }, "C-G-Bb" },
        { 60, { 60, 64, 67, 69, 70, 71, 74 }, "C-E-G-A-Bb-B-D" }, // both sevenths
        { 60, { 60, 64, 67, 74, 75 }, "C-E-G-D-Eb" },              // a ninth both natural and sharp
        { 60, { 60, 62, 70 }, "C-D-Bb" },                          // a sus2 with no fifth to hold it
        { 60, { 60, 63, 66, 69, 74 }, "C-Eb-F#-A-D" },             // more on a diminished seventh
    });
}

TEST (ChordNameSymbols, AKnownRootWritesEvenAnUnusualTension)
{
    // What the modes' own notes stack: a Phrygian i with its ninth, a harmonic minor V with its
    // ninth, a major seventh with a flat ninth, a minor triad with a sharp eleventh.
    expectSymbols ({
        { 52, { 52, 55, 59, 65 }, "Em(b9)" },
        { 64, { 64, 68, 71, 77 }, "E(b9)" },
        { 60, { 60, 64, 67, 71, 73 }, "Cmaj7b9" },
        { 60, { 60, 63, 67, 78 }, "Cm(#11)" },
        { 65, { 65, 69, 72, 80 }, "F(#9)" },
    });
}

TEST (ChordNameOfNotes, FindsTheRootThatGivesTheMostUsualName)
{
    const NameCase cases[] = {
        // Triads and their inversions.
        { { 48, 52, 55 }, "C" },
        { { 52, 55, 60 }, "C/E" },
        { { 55, 60, 64 }, "C/G" },
        { { 57, 60, 64 }, "Am" },
        { { 54, 57, 62 }, "D/F#" },
        { { 48, 56, 63 }, "Ab/C" },
        { { 55, 63, 70 }, "Eb/G" },
        { { 59, 62, 65 }, "Bdim" },
        { { 48, 52, 56 }, "Caug" },
        { { 56, 60, 64 }, "Abaug" },
        // Sixth or minor seventh: the lowest note decides.
        { { 60, 64, 67, 69 }, "C6" },
        { { 48, 57, 64, 67 }, "C6" },
        { { 57, 60, 64, 67 }, "Am7" },
        { { 53, 57, 60, 62 }, "F6" },
        { { 50, 53, 57, 60 }, "Dm7" },
        { { 48, 51, 55, 57 }, "Cm6" },
        { { 57, 60, 63, 67 }, "Am7b5" },
        // Sevenths, inverted sevenths and slash chords.
        { { 52, 56, 59, 62 }, "E7" },
        { { 40, 50, 55, 59 }, "Em7" },
        { { 52, 55, 59, 63 }, "Em(maj7)" },
        { { 48, 51, 54, 57 }, "Cdim7" },
        { { 52, 60, 67, 71 }, "Cmaj7/E" },
        { { 47, 55, 62, 65 }, "G7/B" },
        { { 43, 57, 60, 64 }, "Am7/G" },
        { { 43, 53, 57, 60 }, "F/G" },
        { { 38, 48, 52, 55 }, "C/D" },
        { { 46, 51, 55, 62, 69 }, "Ebmaj7#11/Bb" },
        // Sus chords.
        { { 55, 60, 62 }, "Gsus4" },
        { { 48, 53, 55 }, "Csus4" },
        { { 53, 55, 60 }, "Fsus2" },
        { { 50, 52, 57 }, "Dsus2" },
        { { 55, 60, 62, 65 }, "G7sus4" },
        { { 55, 60, 62, 68 }, "Gsus4(b9)" },
        // Every inversion of a sus triad is that triad over its bass, never a seventh chord
        // without its fifth: C F G, F G C, G C F; C D G, D G C, G C D. With the fifth of one
        // reading lowest (the second of the other), the root that sounds lowest above it names it.
        { { 43, 48, 53 }, "Csus4/G" },       // not G7sus4
        { { 48, 50, 55 }, "Csus2" },
        { { 50, 55, 60 }, "Gsus4/D" },       // not D7sus4
        { { 50, 60, 67 }, "Csus2/D" },       // D C G
        { { 47, 52, 57 }, "Esus4/B" },       // not B7sus4
        { { 47, 57, 64 }, "Asus2/B" },       // B A E
        { { 48, 58, 65 }, "Bbsus2/C" },      // C Bb F
        // With its fifth a 7sus4 is four notes, and no triad holds them.
        { { 48, 53, 55, 58 }, "C7sus4" },
        { { 46, 48, 53, 55 }, "C7sus4/Bb" },
        // Tensions and alterations, some with the fifth left out.
        { { 48, 52, 55, 62 }, "Cadd9" },
        { { 48, 51, 55, 62 }, "Cm(add9)" },
        { { 48, 52, 55, 57, 62 }, "C6/9" },
        { { 48, 58, 63, 65, 74 }, "Cm11" },
        { { 48, 52, 58 }, "C7" },
        { { 48, 51, 58, 62 }, "Cm9" },
        { { 48, 52, 58, 61 }, "C7b9" },
        { { 55, 59, 65, 70 }, "G7#9" },
        { { 48, 52, 55, 58, 66 }, "C7#11" },
        { { 48, 52, 55, 58, 56 }, "C7b13" },
        { { 56, 64, 72, 74 }, "E7#5/G#" },
        { { 43, 47, 53, 64 }, "G13" },
        { { 48, 52, 58, 62, 69 }, "C13" },
        { { 48, 52, 55, 59, 62, 66 }, "Cmaj9#11" },
        { { 48, 53, 58 }, "Fsus4/C" },          // stacked fourths as B E A: a triad over its fifth
        { { 48, 51, 55, 58, 61 }, "Eb7/C" },    // a flat ninth is no usual tension over Cm7
        // Notes in any order and octave.
        { { 62, 57, 50, 54 }, "D" },
        { { 67, 48, 64, 59 }, "Cmaj7" },
        { { 76, 45, 67, 60 }, "Am7" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (nameOf (c.notes), c.name) << listed (c.notes);
}

TEST (ChordNameOfNotes, NamesSinglePitchClassesIntervalsAndUnnamedNotes)
{
    const NameCase cases[] = {
        { { 66 }, "F#" },
        { { 60, 72 }, "C" },
        { { 60, 64 }, "C-E (maj 3rd)" },
        { { 64, 72 }, "E-C (min 6th)" },
        { { 60, 79 }, "C-G (5th)" },
        { { 48, 55, 60 }, "C5" },        // a root doubled under its fifth: the power chord
        { { 55, 60, 67 }, "G-C (4th)" }, // the fifth lowest: an interval still
        { { 48, 52, 60 }, "C-E (maj 3rd)" },
        { { 60, 61 }, "C-Db (min 2nd)" },
        { { 61, 63 }, "C#-D# (maj 2nd)" },
        { { 62, 68 }, "D-G# (tritone)" },
        { { 70, 81 }, "Bb-A (maj 7th)" },
        { { 60, 61, 62 }, "C-Db-D" },
        { { 62, 61, 60, 74 }, "C-Db-D" },
        { { 60, 62, 73 }, "C-D-Db" }, // in the order they sound
        { { 48, 55, 58 }, "C-G-Bb" }, // no third and no sus tone
        { { 60, 61, 62, 63, 64 }, "C-Db-D-Eb-E" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (nameOf (c.notes), c.name) << listed (c.notes);
}

TEST (ChordNameOfNotes, TheRootIsTheOneTheNameStandsOn)
{
    // The pitch class each name begins with; the lowest note's where no root is named.
    const std::pair<std::vector<int>, int> cases[] = {
        { { 52, 55, 60 }, 0 },       // C/E
        { { 43, 53, 57, 60 }, 5 },   // F/G: a plain chord over a bass not in it
        { { 50, 56, 58, 65 }, 10 },  // Bb7/D
        { { 47, 52, 57 }, 4 },       // Esus4/B, not B7sus4
        { { 57, 60, 64, 67 }, 9 },   // Am7
        { { 66 }, 6 },
        { { 64, 72 }, 4 },           // E-C (min 6th)
        { { 48, 55, 60 }, 0 },       // C5
        { { 62, 61, 60, 74 }, 0 },   // C-Db-D
        { {}, 0 },
    };

    for (const auto& [notes, root] : cases)
        EXPECT_EQ (nuvel::rootOfNotes (notes.data(), (int) notes.size()), root) << nameOf (notes);
}

namespace
{

struct Key
{
    KeyMode mode;
    int key;
    Scale scale;
};

NoteSpelling spellingIn (const Key& key)
{
    return NoteSpelling::of (key.mode, key.key, key.scale);
}

/** The chords the builder plays on the degrees of a key, named as the key spells them: every key
    from the tonic up to the octave, each chord once, in the order they come. */
std::string chordsOnTheDegrees (const Key& key, int inversion = 0, bool seventh = false)
{
    nuvel::ChordSettings settings;
    settings.keyMode = key.mode;
    settings.key = key.key;
    settings.scale = key.scale;
    settings.inversion = inversion;
    settings.seventh = seventh;
    settings.extensionsFromKey = true;

    std::string names;
    int lastRoot = -1;

    for (int note = 60 + key.key; note < 72 + key.key; ++note)
    {
        const auto chord = nuvel::makeChord (note, settings, nullptr);

        if (chord.root != lastRoot)
            names += (names.empty() ? "" : " ") + chordSymbol (chord.root, chord.notes.data(), chord.count, spellingIn (key));

        lastRoot = chord.root;
    }

    return names;
}

/** The pitch class a name writes: its letter's, raised by each # and lowered by each b. */
int pitchClassWritten (const std::string& name)
{
    const int naturals[] { 9, 11, 0, 2, 4, 5, 7 }; // A to G
    int pitchClass = naturals[name.at (0) - 'A'];

    for (size_t i = 1; i < name.size(); ++i)
        pitchClass += name[i] == '#' ? 1 : name[i] == 'b' ? -1 : 100;

    return (pitchClass % 12 + 12) % 12;
}

} // namespace

// The tonic takes the name whose signature has fewer accidentals, or on a tie the key menu's.
TEST (ChordNameSpelling, EveryScaleWritesEachDegreeWithALetterOfItsOwn)
{
    const struct { const char* name; Key key; const char* chords; } cases[] = {
        { "C major", { majorKey, 0, ownScale }, "C Dm Em F G Am Bdim" },
        { "E major", { majorKey, 4, ownScale }, "E F#m G#m A B C#m D#dim" },
        { "B major", { majorKey, 11, ownScale }, "B C#m D#m E F# G#m A#dim" },
        { "F# major, not Gb: a tie", { majorKey, 6, ownScale }, "F# G#m A#m B C# D#m E#dim" },
        { "Db major, not C#", { majorKey, 1, ownScale }, "Db Ebm Fm Gb Ab Bbm Cdim" },
        { "Ab major", { majorKey, 8, ownScale }, "Ab Bbm Cm Db Eb Fm Gdim" },
        { "C# minor, not Db", { minorKey, 1, ownScale }, "C#m D#dim E F#m G#m A B" },
        { "G# minor, not Ab", { minorKey, 8, ownScale }, "G#m A#dim B C#m D#m E F#" },
        { "Eb minor, not D#: a tie", { minorKey, 3, ownScale }, "Ebm Fdim Gb Abm Bbm Cb Db" },
        { "Bb minor", { minorKey, 10, ownScale }, "Bbm Cdim Db Ebm Fm Gb Ab" },
        { "C# Dorian", { minorKey, 1, dorian }, "C#m D#m E F# G#m A#dim B" },
        { "Ab Dorian, a tie", { minorKey, 8, dorian }, "Abm Bbm Cb Db Ebm Fdim Gb" },
        { "C Phrygian", { minorKey, 0, phrygian }, "Cm Db Eb Fm Gdim Ab Bbm" },
        { "D# Phrygian", { minorKey, 3, phrygian }, "D#m E F# G#m A#dim B C#m" },
        { "B Lydian", { majorKey, 11, lydian }, "B C# D#m E#dim F# G#m A#m" },
        { "Gb Lydian, not F#", { majorKey, 6, lydian }, "Gb Ab Bbm Cdim Db Ebm Fm" },
        { "C# Mixolydian, a tie", { majorKey, 1, mixolydian }, "C# D#m E#dim F# G#m A#m B" },
        { "Ab Mixolydian", { majorKey, 8, mixolydian }, "Ab Bbm Cdim Db Ebm Fm Gb" },
        { "A# Locrian, not Bb", { minorKey, 10, locrian }, "A#dim B C#m D#m E F# G#m" },
        { "F Locrian", { minorKey, 5, locrian }, "Fdim Gb Abm Bbm Cb Db Ebm" },
        { "A harmonic minor", { minorKey, 9, harmonicMinor }, "Am Bdim Caug Dm E F G#dim" },
        { "F# harmonic minor", { minorKey, 6, harmonicMinor }, "F#m G#dim Aaug Bm C# D E#dim" },
        { "G# harmonic minor", { minorKey, 8, harmonicMinor }, "G#m A#dim Baug C#m D# E F##dim" },
        { "Eb harmonic minor", { minorKey, 3, harmonicMinor }, "Ebm Fdim Gbaug Abm Bb Cb Ddim" },
        { "G# melodic minor", { minorKey, 8, melodicMinor }, "G#m A#m Baug C# D# E#dim F##dim" },
        { "Bb melodic minor", { minorKey, 10, melodicMinor }, "Bbm Cm Dbaug Eb F Gdim Adim" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (chordsOnTheDegrees (c.key), c.chords) << c.name;
}

TEST (ChordNameSpelling, SeventhsAndSlashChordsOverTheirThirdFifthAndSeventhFollowTheKey)
{
    const struct { const char* name; Key key; int inversion; bool seventh; const char* chords; } cases[] = {
        { "E major, sevenths", { majorKey, 4, ownScale }, 0, true, "Emaj7 F#m7 G#m7 Amaj7 B7 C#m7 D#m7b5" },
        { "F# major, over thirds", { majorKey, 6, ownScale }, 1, false, "F#/A# G#m/B A#m/C# B/D# C#/E# D#m/F# E#dim/G#" },
        { "Ab major, over fifths", { majorKey, 8, ownScale }, 2, false, "Ab/Eb Bbm/F Cm/G Db/Ab Eb/Bb Fm/C Gdim/Db" },
        { "Ab major, sevenths over sevenths", { majorKey, 8, ownScale }, 3, true, "Abmaj7/G Bbm7/Ab Cm7/Bb Dbmaj7/C Eb7/Db Fm7/Eb Gm7b5/F" },
        { "Eb minor, over thirds", { minorKey, 3, ownScale }, 1, false, "Ebm/Gb Fdim/Ab Gb/Bb Abm/Cb Bbm/Db Cb/Eb Db/F" },
        { "Eb minor, over fifths", { minorKey, 3, ownScale }, 2, false, "Ebm/Bb Fdim/Cb Gb/Db Abm/Eb Bbm/F Cb/Gb Db/Ab" },
        { "G# harmonic minor, over thirds", { minorKey, 8, harmonicMinor }, 1, false, "G#m/B A#dim/C# Baug/D# C#m/E D#/F## E/G# F##dim/A#" },
        { "G# harmonic minor, over fifths", { minorKey, 8, harmonicMinor }, 2, false, "G#m/D# A#dim/E Baug/F## C#m/G# D#/A# E/B F##dim/C#" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (chordsOnTheDegrees (c.key, c.inversion, c.seventh), c.chords) << c.name;
}

// Learned chords, a tension or a foreign note in the bass, intervals and lists: what no degree of
// the scale gives. A chord with a root is named over it, the others from their notes alone.
TEST (ChordNameSpelling, NotesOutsideTheScaleReadWellInTheKey)
{
    constexpr int fromNotes = -1;
    const struct { const char* name; Key key; int root; std::vector<int> notes; const char* expected; } cases[] = {
        { "C major: b3", { majorKey, 0, ownScale }, fromNotes, { 51, 55, 58 }, "Eb" },
        { "C major: b6", { majorKey, 0, ownScale }, fromNotes, { 56, 60, 63 }, "Ab" },
        { "C major: b7", { majorKey, 0, ownScale }, fromNotes, { 58, 62, 65 }, "Bb" },
        { "C major: #1", { majorKey, 0, ownScale }, fromNotes, { 49, 52, 55, 58 }, "C#dim7" },
        { "C major: #4", { majorKey, 0, ownScale }, fromNotes, { 54, 57, 60, 63 }, "F#dim7" },
        { "E major: b6", { majorKey, 4, ownScale }, fromNotes, { 48, 52, 55 }, "C" },
        { "E major: a white key is natural", { majorKey, 4, ownScale }, fromNotes, { 53, 57, 60 }, "F" },
        { "E major: b7", { majorKey, 4, ownScale }, fromNotes, { 50, 54, 57 }, "D" },
        { "E major: #4", { majorKey, 4, ownScale }, fromNotes, { 58, 61, 64, 67 }, "A#dim7" },
        { "E major: a chord tone takes its letter", { majorKey, 4, ownScale }, fromNotes, { 53, 56, 59, 61 }, "C#7/E#" },
        { "Db major: b3", { majorKey, 1, ownScale }, fromNotes, { 52, 56, 59 }, "E" },
        { "Db major: b6", { majorKey, 1, ownScale }, fromNotes, { 57, 61, 64 }, "A" },
        { "Db major: b7", { majorKey, 1, ownScale }, fromNotes, { 59, 63, 66 }, "B" },
        { "A minor: the Neapolitan b2", { minorKey, 9, ownScale }, fromNotes, { 58, 62, 65 }, "Bb" },
        { "A minor: the raised 3rd", { minorKey, 9, ownScale }, fromNotes, { 57, 61, 64 }, "A" },
        { "A minor: #4", { minorKey, 9, ownScale }, fromNotes, { 51, 54, 57, 60 }, "D#dim7" },
        { "A minor: the raised 6th", { minorKey, 9, ownScale }, fromNotes, { 54, 57, 61 }, "F#m" },
        { "A minor: the raised 7th", { minorKey, 9, ownScale }, fromNotes, { 56, 59, 64 }, "E/G#" },
        { "C# minor: the leading tone", { minorKey, 1, ownScale }, fromNotes, { 48, 51, 54, 57 }, "B#dim7" },
        { "C# minor: the dominant", { minorKey, 1, ownScale }, fromNotes, { 60, 63, 68 }, "G#/B#" },
        { "G# minor: the leading tone", { minorKey, 8, ownScale }, fromNotes, { 55, 58, 61, 64 }, "F##dim7" },
        { "Db major: a bass no chord holds", { majorKey, 1, ownScale }, fromNotes, { 44, 54, 58, 61 }, "Gb/Ab" },
        { "B major: a bass no chord holds", { majorKey, 11, ownScale }, fromNotes, { 44, 54, 58, 61 }, "F#/G#" },
        { "Eb minor: a bass no chord holds", { minorKey, 3, ownScale }, fromNotes, { 49, 59, 63, 66 }, "Cb/Db" },
        { "E major: a tension in the bass", { majorKey, 4, ownScale }, 64, { 42, 52, 56, 59 }, "Eadd9/F#" },
        { "Ab major: a tension in the bass", { majorKey, 8, ownScale }, 61, { 51, 61, 65, 68 }, "Dbadd9/Eb" },
        { "E major: one note", { majorKey, 4, ownScale }, fromNotes, { 63 }, "D#" },
        { "E major: an interval", { majorKey, 4, ownScale }, fromNotes, { 56, 60 }, "G#-B# (maj 3rd)" },
        { "Db major: a power chord", { majorKey, 1, ownScale }, fromNotes, { 49, 56, 61 }, "Db5" },
        { "Db major: notes with no name", { majorKey, 1, ownScale }, fromNotes, { 61, 62, 63 }, "Db-D-Eb" },
    };

    for (const auto& c : cases)
    {
        const auto count = static_cast<int> (c.notes.size());
        const auto name = c.root == fromNotes ? nameOfNotes (c.notes.data(), count, spellingIn (c.key))
                                              : chordSymbol (c.root, c.notes.data(), count, spellingIn (c.key));
        EXPECT_EQ (name, c.expected) << c.name;
    }
}

// Outside a key mode there is no scale: the black keys follow the signature of the key's major
// key, and at C they and the chords keep the names they always had.
TEST (ChordNameSpelling, OutsideAKeyModeTheKeysSignatureChoosesSharpsOrFlats)
{
    const char* const fixedNames = "C# Eb F# Ab Bb";
    const char* const sharps = "C# D# F# G# A#";
    const char* const flats = "Db Eb Gb Ab Bb";
    const struct { int key; const char* blackKeys; } keys[] = {
        { 0, fixedNames },
        { 7, sharps }, { 2, sharps }, { 9, sharps }, { 4, sharps }, { 11, sharps }, { 6, sharps }, // F# ties with Gb
        { 5, flats }, { 10, flats }, { 3, flats }, { 8, flats }, { 1, flats },
    };

    for (const auto& k : keys)
    {
        const auto spelling = NoteSpelling::of (chromatic, k.key, ownScale);
        std::string names;
        for (const int blackKey : { 1, 3, 6, 8, 10 })
            names += (names.empty() ? "" : " ") + std::string (spelling.name (blackKey));
        EXPECT_EQ (names, k.blackKeys) << "key " << k.key;
    }

    const struct { int key; int root; std::vector<int> notes; const char* symbol; } slashChords[] = {
        { 4, 68, { 60, 63, 68 }, "G#/B#" },
        { 0, 68, { 60, 63, 68 }, "Ab/C" },
        { 10, 63, { 54, 58, 63 }, "Ebm/Gb" },
        { 5, 68, { 59, 63, 68 }, "Abm/Cb" },
        { 0, 68, { 59, 63, 68 }, "Abm/B" },
        { 2, 66, { 61, 66, 70 }, "F#/C#" },
    };

    for (const auto& c : slashChords)
        EXPECT_EQ (chordSymbol (c.root, c.notes.data(), static_cast<int> (c.notes.size()), NoteSpelling::of (chromatic, c.key, ownScale)), c.symbol)
            << "key " << c.key;

    EXPECT_EQ (NoteSpelling::of (chromatic, 0, ownScale).name (3), std::string (pitchClassName (3))) << "the fixed names";
}

// The octave is the letter's, so that a key reads on from the one below it.
TEST (ChordNameSpelling, ANoteIsWrittenInTheOctaveOfItsLetter)
{
    EXPECT_EQ (NoteSpelling::of (minorKey, 1, ownScale).noteName (60), "B#3");
    EXPECT_EQ (NoteSpelling::of (minorKey, 3, ownScale).noteName (59), "Cb4");
    EXPECT_EQ (NoteSpelling::of (minorKey, 8, harmonicMinor).noteName (67), "F##4");
    EXPECT_EQ (NoteSpelling::of (majorKey, 4, ownScale).noteName (68), "G#4");
    EXPECT_EQ (NoteSpelling().noteName (63), "Eb4");
    EXPECT_EQ (NoteSpelling().noteName (0), "C-1");
    EXPECT_EQ (NoteSpelling().noteName (127), "G9");
}

// Whatever the settings, even out of their ranges, every pitch class and every chord tone over any
// root is written as itself, no two pitch classes alike, and a key an octave away is the same key.
TEST (ChordNameSpelling, EverySpellingWritesEachPitchClassAsItself)
{
    for (int keyMode = -1; keyMode <= 3; ++keyMode)
        for (int key = -13; key <= 25; ++key)
            for (int scale = -1; scale <= 9; ++scale)
            {
                const auto spelling = NoteSpelling::of (keyMode, key, scale);
                const auto octavesAbove = NoteSpelling::of (keyMode, key + 36, scale);
                std::vector<std::string> names;

                for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
                {
                    names.push_back (spelling.name (pitchClass));
                    ASSERT_EQ (pitchClassWritten (names.back()), pitchClass) << keyMode << " " << key << " " << scale;
                    ASSERT_STREQ (octavesAbove.name (pitchClass), names.back().c_str()) << keyMode << " " << key << " " << scale;

                    for (int root = 0; root < 12; ++root)
                        for (int letterSteps = -1; letterSteps < 7; ++letterSteps)
                            ASSERT_EQ (pitchClassWritten (spelling.nameAbove (pitchClass, root, letterSteps)), pitchClass)
                                << keyMode << " " << key << " " << scale << ": " << pitchClass << " over " << root;
                }

                std::sort (names.begin(), names.end());
                ASSERT_EQ (std::unique (names.begin(), names.end()), names.end()) << keyMode << " " << key << " " << scale;
            }

    EXPECT_STREQ (NoteSpelling::of (minorKey, 8, 99).name (7), "F##") << "a scale beyond the last is the last, melodic minor";
}

TEST (ChordNameRomanNumerals, ShowTheQualityOfTheChordOnEachDegree)
{
    const struct { int degree, root; std::vector<int> notes; const char* numeral; } cases[] = {
        { 1, 62, { 62, 65, 69, 72 }, "ii7" },
        { 4, 67, { 67, 71, 74, 77 }, "V7" },
        { 6, 71, { 71, 74, 77 }, "vii°" },
        { 2, 64, { 64, 68, 72 }, "III+" },
        { 3, 65, { 65, 69, 72, 76 }, "IVmaj7" },
        { 6, 71, { 71, 74, 77, 81 }, "viiø7" },
        { 6, 71, { 71, 74, 77, 80 }, "vii°7" },
        { 0, 60, { 60, 64, 67 }, "I" },
        { 5, 69, { 69, 72, 76 }, "vi" },
        { 0, 60, { 60, 63, 67 }, "i" },
        { 3, 65, { 65, 68, 72 }, "iv" },
        { 0, 60, { 60, 64, 67, 74 }, "Iadd9" },
        { 1, 62, { 62, 65, 69, 76 }, "ii(add9)" },
        { 4, 67, { 67, 72, 74, 77 }, "V7sus4" },
        { 4, 67, { 59, 62, 65, 67 }, "V7" },  // the bass is left out
        { 7, 60, { 60, 64, 67 }, "I" },       // degrees are taken modulo 7
        { -1, 71, { 71, 74, 77 }, "vii°" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (numeralOf (c.degree, c.root, c.notes), c.numeral) << "degree " << c.degree << ", notes " << listed (c.notes);
}

TEST (ChordNameRobustness, NoNotesGiveNoName)
{
    const int notes[] = { 60, 64, 67 };

    EXPECT_EQ (chordSymbol (60, notes, 0), "");
    EXPECT_EQ (chordSymbol (60, notes, -3), "");
    EXPECT_EQ (chordSymbol (60, nullptr, 3), "");
    EXPECT_EQ (nameOfNotes (notes, 0), "");
    EXPECT_EQ (nameOfNotes (nullptr, 3), "");
    EXPECT_EQ (romanNumeral (0, 60, notes, 0), "");
    EXPECT_EQ (romanNumeral (0, 60, nullptr, 3), "");
}

TEST (ChordNameRobustness, NotesOutsideTheKeyboardAndDuplicatesCountByPitchClass)
{
    EXPECT_EQ (nameOf ({ -12, -8, -5 }), "C");
    EXPECT_EQ (nameOf ({ 200, 196, 203 }), "E");
    EXPECT_EQ (symbolOf (-60, { -60, -56, -53 }), "C");
    // INT_MIN is E and INT_MAX is G; INT_MIN is 2 below a multiple of 7, the sixth degree.
    EXPECT_EQ (nameOf ({ INT_MIN, INT_MAX }), "E-G (min 3rd)");
    EXPECT_EQ (symbolOf (INT_MIN, { INT_MIN, INT_MAX, INT_MAX - 8 }), "Em");
    EXPECT_EQ (numeralOf (INT_MIN, INT_MIN, { INT_MIN, INT_MAX }), "vi");
    EXPECT_EQ (nameOf ({ 60, 60, 64, 64, 67, 67 }), "C");
    EXPECT_EQ (symbolOf (67, { 67, 67, 71, 74, 77, 77 }), "G7");
}

TEST (ChordNameRobustness, SixteenNotesAreAllRead)
{
    const std::vector<int> chromatic { 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75 };
    const std::vector<int> dominant { 36, 40, 43, 46, 48, 52, 55, 58, 60, 64, 67, 70, 72, 76, 79, 82 };
    const auto allTwelve = "C-Db-D-Eb-E-F-F#-G-Ab-A-Bb-B";

    EXPECT_EQ (nameOf (chromatic), allTwelve);
    EXPECT_EQ (symbolOf (60, chromatic), allTwelve);
    EXPECT_EQ (numeralOf (0, 60, chromatic), "I");
    EXPECT_EQ (nameOf (dominant), "C7");
    EXPECT_EQ (symbolOf (60, dominant), "C7");
    EXPECT_EQ (numeralOf (4, 60, dominant), "V7");
}

// Every set of pitch classes, as the notes 60..71: a name never depends on the order of the
// notes or on moving them all by octaves, and no notes are ever named "".
TEST (ChordNameRobustness, EveryPitchClassSetHasANameThatIgnoresOrderAndOctave)
{
    for (int set = 1; set < 4096; ++set)
    {
        std::vector<int> notes;

        for (int i = 0; i < 12; ++i)
            if ((set & (1 << i)) != 0)
                notes.push_back (60 + i);

        auto reversed = notes;
        std::reverse (reversed.begin(), reversed.end());
        auto lower = notes;
        std::transform (lower.begin(), lower.end(), lower.begin(), [] (int n) { return n - 48; });

        const auto name = nameOf (notes);
        ASSERT_FALSE (name.empty()) << listed (notes);
        ASSERT_EQ (nameOf (reversed), name) << listed (notes);
        ASSERT_EQ (nameOf (lower), name) << listed (notes);

        for (int root = 0; root < 12; ++root)
        {
            const auto symbol = symbolOf (root, notes);
            ASSERT_FALSE (symbol.empty()) << "root " << root << ", notes " << listed (notes);
            ASSERT_EQ (symbolOf (root + 36, reversed), symbol) << "root " << root << ", notes " << listed (notes);
            ASSERT_FALSE (numeralOf (root, root, notes).empty()) << "root " << root << ", notes " << listed (notes);
        }
    }
}
