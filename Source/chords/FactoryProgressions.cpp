/*
 * Turns a compact table of chord steps, written in semitones above a tonic, into progressions of
 * MIDI notes. The first call of the public function builds the list, and later calls hand out the
 * same one. For each step the quality becomes a set of chord builder flags, the builder voices the
 * chord with the previous one as its guide, and a bass note near the previous bass is put under
 * it. Chord and bass both carry over from step to step, so the steps have to be worked through in
 * order.
 */
#include "chords/FactoryProgressions.h"

#include "engine/Chord.h"

#include <cstdlib>
#include <initializer_list>

namespace
{
constexpr int tonic = 60;

// Each chord is asked for over its root from F3 to E4, around the tonic, and voice leading moves
// it from there towards the chord before.
constexpr int highestRootAbove = 4;

// The bass of the first chord lies from G2 to F#3 under the tonic C4; later ones move to the
// nearest note of their pitch class, no lower than C2, and always below the chord.
constexpr int firstBassLowest = tonic - 17;
// The 19 notes from 36 to 54 hold every pitch class at least once, so nearestBass finds a note for
// whatever class it is given.
constexpr int bassLowest = tonic - 24;
constexpr int bassHighest = tonic - 6;

// A new quality needs its own case in settingsOf, whose switch has no default: without one the
// chord would get the builder's default settings plus voice leading.
enum class Quality
{
    major, minor, sixth, minorSixth, dominant7, major7, minor7, minorMajor7, halfDiminished7, diminished7,
    dominant9, major9, minor9, dominant13, dominant7Flat9
};

// The table fills this by position, so the order of the fields is part of its format; bass can be
// left out of a row because it comes last and has a default.
struct Step
{
    int root;        // semitones above the tonic
    Quality quality;
    // The rows count in fours: the 12-bar blues adds up to 16 + 8 + 8 + 4 + 4 + 4 + 4 = 48 beats,
    // twelve bars of four.
    int beats;
    int bass = -1;   // semitones above the tonic; -1: the root
};

// An initializer_list points at its steps without owning them. They live as long as the table
// below, so use its rows by reference and don't build a Factory meant to outlive its braces.
struct Factory
{
    // A hex escape takes in every hex digit after it, so a name with a digit right behind one has
    // to be split into two literals, as the "\xb0" "7" of the gospel turnaround is.
    const char* name; // UTF-8
    std::initializer_list<Step> chords;
};

using Q = Quality;

// C major's degrees: I 0, ii 2, iii 4, IV 5, V 7, vi 9, vii 11; the flat ones bII 1, bIII 3, bVI 8, bVII 10.
const Factory factories[] {
    { "Pop I-V-vi-IV", { { 0, Q::major, 4 }, { 7, Q::major, 4 }, { 9, Q::minor, 4 }, { 5, Q::major, 4 } } },
    { "Pop vi-IV-I-V", { { 9, Q::minor, 4 }, { 5, Q::major, 4 }, { 0, Q::major, 4 }, { 7, Q::major, 4 } } },
    { "Doo-wop I-vi-IV-V", { { 0, Q::major, 4 }, { 9, Q::minor, 4 }, { 5, Q::major, 4 }, { 7, Q::major, 4 } } },
    { "Fifties turnaround I-vi-ii-V7", { { 0, Q::major, 2 }, { 9, Q::minor, 2 }, { 2, Q::minor, 2 }, { 7, Q::dominant7, 2 } } },
    { "Rock and roll I-IV-V-IV", { { 0, Q::major, 4 }, { 5, Q::major, 4 }, { 7, Q::major, 4 }, { 5, Q::major, 4 } } },
    { "Canon I-V-vi-iii-IV-I-IV-V",
      { { 0, Q::major, 2 }, { 7, Q::major, 2 }, { 9, Q::minor, 2 }, { 4, Q::minor, 2 },
        { 5, Q::major, 2 }, { 0, Q::major, 2 }, { 5, Q::major, 2 }, { 7, Q::major, 2 } } },
    { "Royal road IV-V-iii-vi", { { 5, Q::major7, 4 }, { 7, Q::dominant7, 4 }, { 4, Q::minor7, 4 }, { 9, Q::minor, 4 } } },
    { "Deceptive cadence I-IV-V7-vi", { { 0, Q::major, 4 }, { 5, Q::major, 4 }, { 7, Q::dominant7, 4 }, { 9, Q::minor, 4 } } },
    { "Plagal cadence I-IV-iv-I", { { 0, Q::major, 4 }, { 5, Q::major, 4 }, { 5, Q::minor, 4 }, { 0, Q::major, 4 } } },
    { "Aeolian cadence bVI-bVII-I", { { 8, Q::major, 4 }, { 10, Q::major, 4 }, { 0, Q::major, 8 } } },
    // The bass walks down the scale under the chords.
    { "Descending bass I-V-vi-I-IV-I-ii7-V7",
      { { 0, Q::major, 4 }, { 7, Q::major, 4, 11 }, { 9, Q::minor, 4 }, { 0, Q::major, 4, 7 },
        { 5, Q::major, 4 }, { 0, Q::major, 4, 4 }, { 2, Q::minor7, 4 }, { 7, Q::dominant7, 4 } } },
    { "Circle of fifths I-IV-vii-iii-vi-ii-V",
      { { 0, Q::major7, 4 }, { 5, Q::major7, 4 }, { 11, Q::halfDiminished7, 4 }, { 4, Q::minor7, 4 },
        { 9, Q::minor7, 4 }, { 2, Q::minor7, 4 }, { 7, Q::dominant7, 4 } } },
    { "Ragtime III7-VI7-II7-V7-I",
      { { 4, Q::dominant7, 4 }, { 9, Q::dominant7, 4 }, { 2, Q::dominant7, 4 }, { 7, Q::dominant7, 4 }, { 0, Q::major, 4 } } },
    { "Gospel turnaround I-I7-IV-#iv\xc2\xb0" "7-I-VI7-ii7-V7",
      { { 0, Q::major, 2 }, { 0, Q::dominant7, 2, 4 }, { 5, Q::major, 2 }, { 6, Q::diminished7, 2 },
        { 0, Q::major, 2, 7 }, { 9, Q::dominant7, 2 }, { 2, Q::minor7, 2 }, { 7, Q::dominant7, 2 } } },
    { "Jazz ii-V-I in major", { { 2, Q::minor7, 4 }, { 7, Q::dominant7, 4 }, { 0, Q::major7, 8 } } },
    { "Jazz ii-V-i in minor", { { 2, Q::halfDiminished7, 4 }, { 7, Q::dominant7Flat9, 4 }, { 0, Q::minorSixth, 8 } } },
    { "Tritone substitution ii-bII7-I", { { 2, Q::minor7, 4 }, { 1, Q::dominant7, 4 }, { 0, Q::major7, 8 } } },
    { "Backdoor iv7-bVII7-I", { { 5, Q::minor7, 4 }, { 10, Q::dominant7, 4 }, { 0, Q::major7, 8 } } },
    { "Bossa ii9-V13-Imaj9", { { 2, Q::minor9, 4 }, { 7, Q::dominant13, 4 }, { 0, Q::major9, 8 } } },
    // Rhythm changes, the A section: two turnarounds, then I7 to IV and its minor, and home.
    { "Rhythm changes A I-VI7-ii7-V7",
      { { 0, Q::sixth, 2 }, { 9, Q::dominant7, 2 }, { 2, Q::minor7, 2 }, { 7, Q::dominant7, 2 },
        { 0, Q::sixth, 2 }, { 9, Q::dominant7, 2 }, { 2, Q::minor7, 2 }, { 7, Q::dominant7, 2 },
        { 0, Q::sixth, 2 }, { 0, Q::dominant7, 2 }, { 5, Q::major, 2 }, { 5, Q::minor, 2 },
        { 0, Q::sixth, 2 }, { 7, Q::dominant7, 2 }, { 0, Q::sixth, 4 } } },
    { "12-bar blues I7-IV7-V7",
      { { 0, Q::dominant7, 16 }, { 5, Q::dominant7, 8 }, { 0, Q::dominant7, 8 }, { 7, Q::dominant7, 4 },
        { 5, Q::dominant7, 4 }, { 0, Q::dominant7, 4 }, { 7, Q::dominant7, 4 } } },
    { "Minor blues i7-iv7-VI7-V7",
      { { 0, Q::minor7, 16 }, { 5, Q::minor7, 8 }, { 0, Q::minor7, 8 }, { 8, Q::dominant7, 4 },
        { 7, Q::dominant7, 4 }, { 0, Q::minor7, 4 }, { 7, Q::dominant7, 4 } } },
    { "Andalusian cadence i-VII-VI-V", { { 0, Q::minor, 4 }, { 10, Q::major, 4 }, { 8, Q::major, 4 }, { 7, Q::major, 4 } } },
    { "Minor epic i-VI-III-VII", { { 0, Q::minor, 4 }, { 8, Q::major, 4 }, { 3, Q::major, 4 }, { 10, Q::major, 4 } } },
    // One inner voice falls by half steps while the minor chord stays.
    { "Line clich\xc3\xa9 i-imaj7-i7-i6", { { 0, Q::minor, 4 }, { 0, Q::minorMajor7, 4 }, { 0, Q::minor7, 4 }, { 0, Q::minorSixth, 4 } } },
    { "Neapolitan cadence i-bII6-V7-i", { { 0, Q::minor, 4 }, { 1, Q::major, 4, 5 }, { 7, Q::dominant7, 4 }, { 0, Q::minor, 4 } } },
    { "Dorian vamp i7-IV7", { { 0, Q::minor7, 4 }, { 5, Q::dominant7, 4 } } },
    { "Mixolydian vamp I-bVII-IV", { { 0, Q::major, 4 }, { 10, Q::major, 2 }, { 5, Q::major, 2 } } },
    { "Phrygian vamp i-bII", { { 0, Q::minor, 4 }, { 1, Q::major, 4 } } },
};

// Translates a quality into the builder's triad type and extension flags. The root matters to
// dominant7Flat9 alone, which needs a key to take its extensions from.
nuvel::ChordSettings settingsOf (Quality quality, int root)
{
    nuvel::ChordSettings settings;
    settings.voiceLead = true;

    // Writes all five fields on each call, so that no extension depends on what ChordSettings
    // starts out with.
    const auto set = [&settings] (int type, bool sixth, bool seventh, bool major7, bool ninth)
    {
        settings.type = type;
        settings.sixth = sixth;
        settings.seventh = seventh;
        settings.major7 = major7;
        settings.ninth = ninth;
    };

    switch (quality)
    {
        case Q::major:           set (nuvel::majorChord, false, false, false, false); break;
        case Q::minor:           set (nuvel::minorChord, false, false, false, false); break;
        case Q::sixth:           set (nuvel::majorChord, true, false, false, false); break;
        case Q::minorSixth:      set (nuvel::minorChord, true, false, false, false); break;
        case Q::dominant7:       set (nuvel::majorChord, false, true, false, false); break;
        case Q::major7:          set (nuvel::majorChord, false, false, true, false); break;
        case Q::minor7:          set (nuvel::minorChord, false, true, false, false); break;
        case Q::minorMajor7:     set (nuvel::minorChord, false, false, true, false); break;
        case Q::halfDiminished7: set (nuvel::diminishedChord, false, true, false, false); break;
        case Q::diminished7:     set (nuvel::diminishedChord, true, false, false, false); break; // the sixth of a diminished triad is its diminished seventh
        case Q::dominant9:       set (nuvel::majorChord, false, true, false, true); break;
        case Q::major9:          set (nuvel::majorChord, false, false, true, true); break;
        case Q::minor9:          set (nuvel::minorChord, false, true, false, true); break;
        // A thirteenth is the sixth an octave up, so the chord is spelled as a ninth chord with
        // the sixth added.
        case Q::dominant13:      set (nuvel::majorChord, true, true, false, true); break;
        case Q::dominant7Flat9:
            // The dominant of the harmonic minor a fifth below, its seventh and ninth the scale's own.
            set (nuvel::majorChord, false, true, false, true);
            settings.keyMode = 2;
            settings.scale = 6;
            // The key is a note number like the root, not a degree: for the V of the minor ii-V-i
            // the root is 60 + 7 - 12 = 55, which gives 60, the tonic.
            settings.key = root + 5;
            settings.extensionsFromKey = true;
            break;
    }

    return settings;
}

/** The note of a pitch class nearest to another, within the bass's range; the lower of two as near. */
int nearestBass (int pitchClass, int near)
{
    int best = -1;
    // The remainder is 0 for notes of the class on either side of pitchClass, so its octave
    // doesn't matter. Going upwards with a strict comparison keeps the lower of two equals: from
    // 48, class 66 offers 42 and 54, both 6 away, and 42 stays.
    for (auto note = bassLowest; note <= bassHighest; ++note)
        if ((note - pitchClass) % 12 == 0 && (best < 0 || std::abs (note - near) < std::abs (best - near)))
            best = note;
    return best;
}

// Voices one row of the table. The row may have no more steps than progression.chords has places,
// and a chord with its bass has to fit into the notes of one entry, as neither is checked here.
NamedProgression progressionOf (const Factory& factory)
{
    NamedProgression made;
    made.name = juce::String::fromUTF8 (factory.name);
    made.progression.tonic = tonic;

    nuvel::Chord previous;
    // A negative bass marks the first chord: it has no chord to lead from and gets its bass by a
    // fixed rule instead of by distance.
    int bass = -1;

    for (const auto& step : factory.chords)
    {
        // Folds the degrees above 4 down an octave, so the roots run from 53 to 64: IV becomes 60
        // + 5 - 12 = 53, while iii stays at 64.
        const auto root = tonic + (step.root <= highestRootAbove ? step.root : step.root - 12);
        const auto chord = nuvel::makeChord (root, settingsOf (step.quality, root), bass < 0 ? nullptr : &previous);
        previous = chord;

        // Counted up from the tonic, this is at least 60, which keeps the remainder below from
        // going negative. A first chord on vi gives 69, and 43 + (69 - 43) % 12 = 45.
        const auto bassClass = tonic + (step.bass < 0 ? step.root : step.bass);
        bass = bass < 0 ? firstBassLowest + (bassClass - firstBassLowest) % 12 : nearestBass (bassClass, bass);
        // The bass was chosen without regard to the voicing, so it may meet or pass the chord's
        // lowest note, taken to be notes[0]. Whole octaves keep its pitch class, and the lowered
        // note is what the next bass is measured from.
        while (bass >= chord.notes[0])
            bass -= 12;

        auto& added = made.progression.chords[(size_t) made.progression.count++];
        added.beats = step.beats;
        // The bass goes in first and the chord's notes follow in the builder's order, so the entry
        // begins with its lowest note.
        added.chord.notes[0] = (uint8_t) bass;
        added.chord.count = 1;
        for (int i = 0; i < chord.count; ++i)
            added.chord.notes[(size_t) added.chord.count++] = (uint8_t) chord.notes[(size_t) i];
    }

    return made;
}
} // namespace

const std::vector<NamedProgression>& factoryProgressions()
{
    // A function-local static is built once, even if two threads arrive together, and lives until
    // the program ends, so callers may keep the reference. The menu order is the order of the
    // table's rows.
    static const std::vector<NamedProgression> progressions = []
    {
        std::vector<NamedProgression> made;
        for (const auto& factory : factories)
            made.push_back (progressionOf (factory));
        return made;
    }();

    return progressions;
}
