/*
 * Compares chordName and degreeName with expected strings. The first two tests build the chord
 * directly with makeChord, through inScale and played. The last one presses a key on a
 * PerformerDriver, renders, and names the performer's lastChord(), so inversion and bass are
 * tested as they are really played.
 */
#include "PerformerHarness.h"
#include "performer/Harmony.h"

#include <gtest/gtest.h>

#include <string>

// What the chord display, the takes and the clips call the chords the builder makes: the usual
// symbol of what sounds, and in a key mode its degree. Every expected name is written by hand.

namespace
{
using nuvel::ChordSettings;
using nuvel::PlayedChord;

// The order matters: inScale calculates the scale setting from these values.
enum Scale { majorKey, minorKey, dorian, phrygian, lydian, mixolydian, locrian, harmonicMinor, melodicMinor };
// The order matters here too, since each value is the index of its column in the expected names.
enum Extension { sixth, seventh, major7, ninth };

/** A chord as the performer plays it without its bass. */
PlayedChord played (int note, const ChordSettings& settings)
{
    const auto chord = nuvel::makeChord (note, settings, nullptr);
    PlayedChord result;
    result.notes = chord.notes;
    result.count = chord.count;
    result.root = chord.root;
    result.degree = chord.degree;
    return result;
}

ChordSettings inScale (Scale scale, int key, Extension extension)
{
    ChordSettings settings;
    // Mode 1 goes with the scales that have a major third, mode 2 with those that have a minor
    // one.
    settings.keyMode = scale == majorKey || scale == lydian || scale == mixolydian ? 1 : 2;
    // Major and minor are both scale 0 and differ only in keyMode. The others move down by one:
    // dorian, 2 here, becomes 1, and melodicMinor, 8 here, becomes 7.
    settings.scale = scale <= minorKey ? 0 : (int) scale - 1;
    settings.key = key;
    // The extension's exact note comes from the scale. This is why seventh and major7 share a name
    // in every row of the table: both give Cmaj7 in C major and C7 in mixolydian.
    settings.extensionsFromKey = true;
    settings.sixth = extension == sixth;
    settings.seventh = extension == seventh;
    settings.major7 = extension == major7;
    settings.ninth = extension == ninth;
    return settings;
}
} // namespace

TEST (ChordNaming, ExtensionsFromTheKeyInEveryScaleAreNamedByWhatTheyAdd)
{
    struct Case
    {
        Scale scale;
        int key;
        int note;                       // the tonic in C, the fifth degree in F#
        std::array<const char*, 4> names; // with the sixth, the seventh, the major seventh, the ninth
    };

    // In F# the fifth degree is C#, note 61, except in locrian, whose fifth is lowered to C, note
    // 60. The scale decides the added note: over C# in F# minor the sixth is A, 8 semitones up, so
    // b13, and the ninth is D, one semitone above the octave, so b9.
    const Case cases[] {
        { majorKey, 0, 60, { "C6", "Cmaj7", "Cmaj7", "Cadd9" } },
        { minorKey, 0, 60, { "Cm(b13)", "Cm7", "Cm7", "Cm(add9)" } },
        { dorian, 0, 60, { "Cm6", "Cm7", "Cm7", "Cm(add9)" } },
        { phrygian, 0, 60, { "Cm(b13)", "Cm7", "Cm7", "Cm(b9)" } },
        { lydian, 0, 60, { "C6", "Cmaj7", "Cmaj7", "Cadd9" } },
        { mixolydian, 0, 60, { "C6", "C7", "C7", "Cadd9" } },
        { locrian, 0, 60, { "Cdim(b13)", "Cm7b5", "Cm7b5", "Cdim(b9)" } },
        { harmonicMinor, 0, 60, { "Cm(b13)", "Cm(maj7)", "Cm(maj7)", "Cm(add9)" } },
        { melodicMinor, 0, 60, { "Cm6", "Cm(maj7)", "Cm(maj7)", "Cm(add9)" } },

        { majorKey, 6, 61, { "C#6", "C#7", "C#7", "C#add9" } },
        { minorKey, 6, 61, { "C#m(b13)", "C#m7", "C#m7", "C#m(b9)" } },
        { dorian, 6, 61, { "C#m(b13)", "C#m7", "C#m7", "C#m(add9)" } },
        { phrygian, 6, 61, { "C#dim(b13)", "C#m7b5", "C#m7b5", "C#dim(b9)" } },
        { lydian, 6, 61, { "C#6", "C#maj7", "C#maj7", "C#add9" } },
        { mixolydian, 6, 61, { "C#m6", "C#m7", "C#m7", "C#m(add9)" } },
        { locrian, 6, 60, { "C6", "Cmaj7", "Cmaj7", "Cadd9" } },
        { harmonicMinor, 6, 61, { "C#(b13)", "C#7", "C#7", "C#(b9)" } },
        { melodicMinor, 6, 61, { "C#(b13)", "C#7", "C#7", "C#add9" } },
    };

    // 18 rows with 4 extensions each make 72 names. The message gives the enum values, because the
    // name alone wouldn't tell which scale failed.
    for (const auto& c : cases)
        for (const auto extension : { sixth, seventh, major7, ninth })
            EXPECT_EQ (nuvel::chordName (played (c.note, inScale (c.scale, c.key, extension))), c.names[(size_t) extension])
                << "scale " << c.scale << ", key " << c.key << ", extension " << extension;
}

TEST (ChordNaming, AKeyModeShowsTheDegreeAsARomanNumeral)
{
    struct Case
    {
        Scale scale;
        int note;
        // An int rather than an Extension, which has no value for none.
        int extension; // -1 none
        const char* name;
        const char* degree;
    };

    // Note 71 carries a diminished triad in both C major and C harmonic minor, but the seventh
    // above it is A in the first and A flat in the second, hence Bm7b5 and Bdim7. Literals are
    // split before a 7 because a hex escape takes in every hex digit after it.
    const Case cases[] {
        { majorKey, 62, seventh, "Dm7", "ii7" },
        { majorKey, 67, seventh, "G7", "V7" },
        { majorKey, 71, -1, "Bdim", "vii\xc2\xb0" },
        { majorKey, 71, seventh, "Bm7b5", "vii\xc3\xb8" "7" },
        { majorKey, 65, major7, "Fmaj7", "IVmaj7" },
        { harmonicMinor, 63, -1, "Ebaug", "III+" },
        { harmonicMinor, 71, seventh, "Bdim7", "vii\xc2\xb0" "7" },
        { minorKey, 60, -1, "Cm", "i" },
        { dorian, 65, seventh, "F7", "IV7" },
    };

    for (const auto& c : cases)
    {
        // inScale has to be given some extension, so the sixth is asked for and switched off
        // again, which leaves a plain triad. Rows with an extension replace these settings.
        auto settings = inScale (c.scale, 0, sixth);
        settings.sixth = false;
        if (c.extension >= 0)
            settings = inScale (c.scale, 0, (Extension) c.extension);

        const auto chord = played (c.note, settings);
        EXPECT_EQ (nuvel::chordName (chord), c.name) << c.name;
        EXPECT_EQ (nuvel::degreeName (chord), c.degree) << c.name;
    }

    // Default settings, with no key mode chosen.
    ChordSettings chromatic;
    EXPECT_EQ (nuvel::degreeName (played (62, chromatic)), "") << "no degree outside the key modes";
}

TEST (ChordNaming, AnInversionOrTheBassPutsANoteUnderTheChord)
{
    struct Case
    {
        const char* name;
        int note, type, inversion, bassOctave; // bassOctave 1: no bass
        std::string expected;
    };

    // The name after the slash is the lowest note sounding, and is left out when that is the root.
    // With inversion -1, the 67 of C drops to 55, below a bass at 60, so the chord is C/G in spite
    // of its bass. At bassOctave -2 the bass is 36, below everything, and the inversion doesn't
    // show.
    const Case cases[] {
        { "root position", 60, 0, 0, 1, "C" },
        { "first inversion", 60, 0, 1, 1, "C/E" },
        { "second inversion", 60, 0, 2, 1, "C/G" },
        { "a sharp third", 64, 0, 1, 1, "E/G#" },
        { "a natural third over a flat root", 68, 0, 1, 1, "Ab/C" },
        { "the bass keeps the root under an inversion", 60, 0, 1, -2, "C" },
        { "a bass at the root's octave under notes lowered below it", 60, 0, -1, 0, "C/G" },
        { "a minor chord's minor third", 57, 1, 1, 1, "Am/C" },
    };

    for (const auto& c : cases)
    {
        // A new driver for each row, so no key or setting carries over.
        performerTests::PerformerDriver driver;
        driver.settings.chordType = c.type;
        driver.settings.inversion = c.inversion;
        driver.settings.extension = -1;
        // The value 1 in the table only marks a row without a bass; 0 and below switch it on.
        driver.settings.bass = c.bassOctave <= 0;
        driver.settings.bassOctave = c.bassOctave;
        driver.noteOn (0, c.note);
        driver.render (512);
        EXPECT_EQ (nuvel::chordName (driver.performer.lastChord()), c.expected) << c.name;
    }

    // A chord of the key with its seventh, inverted over its third.
    performerTests::PerformerDriver driver;
    driver.settings.keyMode = 1;
    driver.settings.extensionsFromKey = true;
    driver.settings.extension = 1;
    // D F A C with the D moved to the top leaves F lowest. The slash belongs to the chord name
    // only: the degree stays ii7.
    driver.settings.inversion = 1;
    driver.settings.bass = false;
    driver.noteOn (0, 62);
    driver.render (512);
    EXPECT_EQ (nuvel::chordName (driver.performer.lastChord()), "Dm7/F");
    EXPECT_EQ (nuvel::degreeName (driver.performer.lastChord()), "ii7");
}
