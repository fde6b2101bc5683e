/*
 * Exercises makeChord, which turns a played note and a ChordSettings into a Chord of ascending
 * MIDI notes with a root, a type and a scale degree. Fixed tables pin exact results for chosen
 * inputs, while nested loops check general rules over the keyboard and many combinations of
 * settings. Both styles rest on the same helpers: one judges whether a chord is well formed,
 * another whether two chords are voicings of the same harmony, and one prints the settings of a
 * failing case. Voice leading depends on the chord passed as the third argument, so those tests
 * feed results back in sequence or build a previous chord by hand; the others pass a null pointer.
 * No state is shared between tests.
 */
#include "KeyModesAndScales.h"
#include "engine/Chord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

using nuvel::Chord;
using nuvel::ChordSettings;
using nuvel::makeChord;
using namespace chordTests;

namespace
{

// The order matters: these values are passed as the plain int in ChordSettings and compared with
// the int in Chord, and loops run from majorTriad to augmented. Types outside 0 to 5 are expected
// to clamp to the ends, so 11 gives augmented and -4 gives majorTriad.
enum ChordType { majorTriad, minorTriad, sus2, sus4, diminished, augmented };
// Also passed as plain ints from 0 to 2. For 60, 64, 67 the open spread raises the 64 an octave,
// giving 60, 67, 76; the wide one raises the 64 by one octave and the 67 by two, giving 60, 76,
// 91.
enum Spread { closeSpread, openSpread, wideSpread };

// Drops the unused tail of the fixed array, so that a comparison with an expected vector checks
// the number of notes as well as their values. The count must lie within the array.
std::vector<int> notesOf (const Chord& chord)
{
    return { chord.notes.begin(), chord.notes.begin() + chord.count };
}

// Builds a previous chord for voice leading by hand. Only the notes and the count are set; root,
// type and degree keep their defaults. The list must fit into the fixed array, since the copy does
// not check its length.
Chord chordOf (const std::vector<int>& notes)
{
    Chord chord;
    std::copy (notes.begin(), notes.end(), chord.notes.begin());
    chord.count = static_cast<int> (notes.size());
    return chord;
}

// The mean measures how far a voicing has moved as a whole, whichever notes were moved to get
// there: 60, 64, 67 has mean 63.67 and its first inversion 64, 67, 72 has mean 67.67. The chord
// needs at least one note, or this divides zero by zero.
double meanOf (const Chord& chord)
{
    const auto notes = notesOf (chord);
    // The initial 0.0 makes the sum a double; an integer 0 would make accumulate add in int.
    return std::accumulate (notes.begin(), notes.end(), 0.0) / (double) notes.size();
}

// Labels a failure inside the big loops, where the note and settings are otherwise unknown. The
// four extension flags print as adjacent digits in the order sixth, seventh, major7, ninth, so
// 0110 means both sevenths are on.
std::string describe (int note, const ChordSettings& settings)
{
    return "note " + std::to_string (note) + ", type " + std::to_string (settings.type)
         + ", keyMode " + std::to_string (settings.keyMode) + ", key " + std::to_string (settings.key)
         + ", inversion " + std::to_string (settings.inversion) + ", spread " + std::to_string (settings.spread)
         + ", octave " + std::to_string (settings.octave) + ", extensions " + std::to_string (settings.sixth)
         + std::to_string (settings.seventh) + std::to_string (settings.major7) + std::to_string (settings.ninth)
         + ", voiceLead " + std::to_string (settings.voiceLead) + ", scale " + std::to_string (settings.scale)
         + ", extensionsFromKey " + std::to_string (settings.extensionsFromKey);
}

// Checks the rules a chord from makeChord must meet whatever the input. It returns an
// AssertionResult rather than a bool so that the failing rule and value appear in the test output.
testing::AssertionResult isWellFormed (const Chord& chord)
{
    // A triad has three notes and there are four extensions, hence 3 to 7. Checking the count
    // first also keeps the loops below within the array.
    if (chord.count < 3 || chord.count > 7)
        return testing::AssertionFailure() << "count " << chord.count;

    for (int i = 0; i < chord.count; ++i)
    {
        if (chord.notes[i] < 0 || chord.notes[i] > 127)
            return testing::AssertionFailure() << "note " << chord.notes[i] << " out of range";

        // Strictly ascending also rules out duplicates, so an extension that lands on a note
        // already in the chord must be left out, not doubled.
        if (i > 0 && chord.notes[i] <= chord.notes[i - 1])
            return testing::AssertionFailure() << "notes not strictly ascending at " << i;
    }

    // The tail must be zero because many tests compare the whole notes arrays; leftovers beyond
    // the count would make equal chords look different.
    for (int i = chord.count; i < Chord::maxNotes; ++i)
        if (chord.notes[i] != 0)
            return testing::AssertionFailure() << "unused entry " << i << " is " << chord.notes[i];

    // The root is a MIDI note, not a pitch class, and the type is one of the six ChordType values.
    // Degree runs from 0 for the tonic to 6, with -1 for chords built in chromatic mode.
    if (chord.root < 0 || chord.root > 127 || chord.type < 0 || chord.type > 5
        || chord.degree < -1 || chord.degree > 6)
        return testing::AssertionFailure() << "root " << chord.root << ", type " << chord.type
                                           << ", degree " << chord.degree;

    return testing::AssertionSuccess();
}

// Counts notes per pitch class instead of collecting a set, so a voicing that doubles one note and
// loses another of the same kind is still told apart. 60, 64, 67 gives a one at 0, 4 and 7.
std::array<int, 12> pitchClassCounts (const Chord& chord)
{
    std::array<int, 12> counts {};

    // The remainder in C++ takes the sign of the dividend, so -1 % 12 is -1; adding 12 and
    // reducing again gives 11 and keeps the index within the array for negative notes too.
    for (int i = 0; i < chord.count; ++i)
        ++counts[(chord.notes[i] % 12 + 12) % 12];

    return counts;
}

// Inversion, spread and voice leading only move notes by octaves: the chord's root, type and
// pitch classes must stay those of the plain voicing.
testing::AssertionResult isRevoicingOf (const Chord& voiced, const Chord& plain)
{
    // The root is compared as a full note number, so a revoicing may move the sounding notes but
    // must still report the same root, octave included.
    if (voiced.root != plain.root || voiced.type != plain.type)
        return testing::AssertionFailure() << "root " << voiced.root << " type " << voiced.type
                                           << ", expected root " << plain.root << " type " << plain.type;

    if (pitchClassCounts (voiced) != pitchClassCounts (plain))
        return testing::AssertionFailure() << "pitch classes differ";

    return testing::AssertionSuccess();
}

// Turns a case's description into a test name: "C minor, inversion -1" gives "CMinorInversionMinus1".
template <typename Case>
std::string nameOf (const testing::TestParamInfo<Case>& row)
{
    // GoogleTest accepts only letters, digits and underscores in these names and needs them to be
    // unique within a suite. Punctuation is dropped here, so two descriptions that differ only in
    // punctuation would collide.
    std::string name;
    bool startsWord = true;

    for (const char* c = row.param.name; *c != 0; ++c)
    {
        // A minus sign must survive in the name, or "inversion 3" and "inversion -3" would differ
        // in nothing but a dropped character. Reading c[1] is valid even at the last character,
        // where it is the terminating zero. A hyphen not followed by a digit falls through and
        // acts as a separator.
        if (*c == '-' && std::isdigit (static_cast<unsigned char> (c[1])) != 0)
        {
            name += "Minus";
            continue;
        }

        // The cast to unsigned char is needed because the cctype functions have undefined
        // behaviour for negative values other than EOF, which a signed char can hold.
        if (std::isalnum (static_cast<unsigned char> (*c)) == 0)
        {
            startsWord = true;
            continue;
        }

        // Capitalising after each separator keeps the words readable once the spaces are gone:
        // "Open with seventh" becomes "OpenWithSeventh". Digits pass through toupper unchanged.
        name += startsWord ? static_cast<char> (std::toupper (static_cast<unsigned char> (*c))) : *c;
        startsWord = false;
    }

    return name;
}

// Checking the two ends is enough because the notes ascend. Chords outside 24 to 108 are left out
// of the test that a repeated chord stays put, since voice leading may pull very low or very high
// chords towards the middle even when the previous chord is the same.
bool isInComfortableRange (const Chord& chord)
{
    return chord.notes[0] >= 24 && chord.notes[chord.count - 1] <= 108;
}

// One input for makeChord and the result it must give, without voice leading.
struct Example
{
    const char* name;
    int note;
    // Filled by position, so the rows depend on the member order of ChordSettings. Members left
    // out at the end keep their defaults.
    ChordSettings settings; // type, keyMode, key, inversion, spread, octave, sixth, seventh, major7, ninth
    std::vector<int> notes;
    // The expected root is stated separately because it need not be the lowest note: in an
    // inversion it sits higher up, and for folded chords it can lie an octave away from the notes.
    int root;
    int type;
};

// Positive inversions lift the lowest note an octave and negative ones drop the highest: 60, 63,
// 67 becomes 63, 67, 72 or 55, 60, 63, and three steps move a triad a whole octave. The octave
// setting moves the root too, so 60 with -9, clamped to -2, gives root 36. Chords that would leave
// 0 to 127 fold back by octaves: note 127 has root 127 but sounds as 115, 119, 122. A ninth on a
// sus2 chord adds nothing, as its pitch class is already there.
const Example examples[] = {
    { "C major", 60, { majorTriad }, { 60, 64, 67 }, 60, majorTriad },
    { "C minor, first inversion", 60, { minorTriad, chromatic, 0, 1 }, { 63, 67, 72 }, 60, minorTriad },
    { "C minor, inversion -1", 60, { minorTriad, chromatic, 0, -1 }, { 55, 60, 63 }, 60, minorTriad },
    { "C major, inversion 3 is an octave up", 60, { majorTriad, chromatic, 0, 3 }, { 72, 76, 79 }, 60, majorTriad },
    { "C major, inversion -3 is an octave down", 60, { majorTriad, chromatic, 0, -3 }, { 48, 52, 55 }, 60, majorTriad },
    { "inversion beyond three steps is clamped", 60, { majorTriad, chromatic, 0, 40 }, { 72, 76, 79 }, 60, majorTriad },
    { "Open", 60, { majorTriad, chromatic, 0, 0, openSpread }, { 60, 67, 76 }, 60, majorTriad },
    { "Wide", 60, { majorTriad, chromatic, 0, 0, wideSpread }, { 60, 76, 91 }, 60, majorTriad },
    { "Open with seventh", 60, { majorTriad, chromatic, 0, 0, openSpread, 0, false, true }, { 60, 67, 76, 82 }, 60, majorTriad },
    { "Wide with seventh", 60, { majorTriad, chromatic, 0, 0, wideSpread, 0, false, true }, { 60, 76, 91, 94 }, 60, majorTriad },
    { "spread beyond Wide is clamped", 60, { majorTriad, chromatic, 0, 0, 7 }, { 60, 76, 91 }, 60, majorTriad },
    { "C major key, tie at 61 goes to the lower note", 61, { majorTriad, majorKey, 0 }, { 60, 64, 67 }, 60, majorTriad },
    { "C major key, D minor", 62, { majorTriad, majorKey, 0 }, { 62, 65, 69 }, 62, minorTriad },
    { "C major key, B diminished", 71, { majorTriad, majorKey, 0 }, { 71, 74, 77 }, 71, diminished },
    { "A minor key, B diminished", 71, { majorTriad, minorKey, 9 }, { 71, 74, 77 }, 71, diminished },
    { "A minor key, C major", 72, { majorTriad, minorKey, 9 }, { 72, 76, 79 }, 72, majorTriad },
    { "key is taken modulo 12", 72, { majorTriad, minorKey, -3 }, { 72, 76, 79 }, 72, majorTriad },
    { "key mode overrides the chord type", 64, { augmented, majorKey, 0 }, { 64, 67, 71 }, 64, minorTriad },
    { "Sus 2 with ninth adds nothing", 60, { sus2, chromatic, 0, 0, 0, 0, false, false, false, true }, { 60, 62, 67 }, 60, sus2 },
    { "Sus 2 with sixth", 60, { sus2, chromatic, 0, 0, 0, 0, true }, { 60, 62, 67, 69 }, 60, sus2 },
    { "ninth lies in the next octave", 60, { majorTriad, chromatic, 0, 0, 0, 0, false, false, false, true }, { 60, 64, 67, 74 }, 60, majorTriad },
    { "all extensions", 60, { majorTriad, chromatic, 0, 0, 0, 0, true, true, true, true }, { 60, 64, 67, 69, 70, 71, 74 }, 60, majorTriad },
    { "note 127, octave +2 folds down", 127, { majorTriad, chromatic, 0, 0, 0, 2 }, { 115, 119, 122 }, 127, majorTriad },
    { "note 0, octave -2 folds up", 0, { majorTriad, chromatic, 0, 0, 0, -2 }, { 0, 4, 7 }, 0, majorTriad },
    { "octave beyond two is clamped", 60, { majorTriad, chromatic, 0, 0, 0, -9 }, { 36, 40, 43 }, 36, majorTriad },
    { "note and type out of range are clamped", -20, { 11 }, { 0, 4, 8 }, 0, augmented },
    { "note above range is clamped", 300, { -4 }, { 115, 119, 122 }, 127, majorTriad },
};

class ChordExamples : public testing::TestWithParam<Example> {};

// The null previous chord keeps voice leading out of these results. The checks are EXPECT, so one
// run reports each wrong part of a chord.
TEST_P (ChordExamples, BuildTheExpectedChord)
{
    const auto& example = GetParam();
    const auto chord = makeChord (example.note, example.settings, nullptr);

    EXPECT_EQ (notesOf (chord), example.notes);
    EXPECT_EQ (chord.root, example.root);
    EXPECT_EQ (chord.type, example.type);
    EXPECT_TRUE (isWellFormed (chord));
}

// Each row becomes a separate test named after its description, so a single row can be selected or
// seen failing by itself.
INSTANTIATE_TEST_SUITE_P (Chord, ChordExamples, testing::ValuesIn (examples), nameOf<Example>);

// One step of voice leading: the previous notes are given directly, and the remaining settings
// keep their defaults, which give a major triad on the note.
struct LeadingExample
{
    const char* name;
    int note;
    int spread;
    std::vector<int> previous;
    std::vector<int> notes;
};

// Nearness is judged against the previous notes: F major 65, 69, 72 becomes 60, 65, 69, which
// moves 60, 64, 67 by 0, 1 and 2. The INT_MIN and INT_MAX rows use previous notes whose plain int
// difference from a new note could overflow; they must not change which voicing wins. In the wide
// row, 41, 45, 48 is first spread to 41, 57, 72, and dropping the top note an octave twice gives
// 41, 57, 60 and then 41, 48, 57.
const LeadingExample leadingExamples[] = {
    { "F major after C major takes the second inversion below", 65, closeSpread, { 60, 64, 67 }, { 60, 65, 69 } },
    { "G major after C major takes the first inversion below", 67, closeSpread, { 60, 64, 67 }, { 59, 62, 67 } },
    // 39, 43, 46 is as near seen from the new notes, but leaves the previous 36 three steps away.
    { "previous notes left without a near note count too", 39, closeSpread, { 36, 40, 44 }, { 34, 39, 43 } },
    { "an empty previous chord leaves the chord alone", 65, closeSpread, {}, { 65, 69, 72 } },
    { "a far low previous note counts only as distant", 65, closeSpread, { INT_MIN, 60, 64, 67 }, { 60, 65, 69 } },
    { "a far high previous note counts only as distant", 65, closeSpread, { 60, 64, 67, INT_MAX }, { 60, 65, 69 } },
    // The mean note moves at most nine semitones from the chord asked for (123.67 to 115.67).
    { "a far lower previous chord draws the chord down only so far", 120, closeSpread, { 48, 52, 55 }, { 112, 115, 120 } },
    { "a far higher previous chord draws the chord up only so far", 0, closeSpread, { 72, 76, 79 }, { 7, 12, 16 } },
    { "a low chord is drawn up out of the muddy register only so far", 0, closeSpread, { 0, 4, 7 }, { 7, 12, 16 } },
    { "a high chord is drawn down out of the shrill register", 110, closeSpread, { 110, 114, 117 }, { 102, 105, 110 } },
    // 36, 41, 45 and 33, 36, 41 are equally near; the first moves one step, the second two.
    { "of equally near voicings the one moving less wins", 41, closeSpread, { 36, 39, 42 }, { 36, 41, 45 } },
    // 41, 48, 57 (rotation -2, shift 0) and 41, 45, 60 (rotation 1, shift -1) tie exactly.
    { "of tied voicings the first one searched wins", 41, wideSpread, { 47, 59 }, { 41, 48, 57 } },
};

// A separate fixture type is needed because a TestWithParam class is tied to one parameter type.
class VoiceLeadingExamples : public testing::TestWithParam<LeadingExample> {};

TEST_P (VoiceLeadingExamples, MoveToTheNearestVoicing)
{
    const auto& example = GetParam();
    ChordSettings settings;
    settings.spread = example.spread;
    // Built before voice leading is switched on, so it holds the chord as asked for, with the same
    // spread, and serves as the reference for the revoicing check.
    const auto plain = makeChord (example.note, settings, nullptr);
    settings.voiceLead = true;
    const auto previous = chordOf (example.previous);

    // Passing the previous chord has an effect only together with the voiceLead flag set above;
    // either one alone leaves the chord as it is.
    const auto chord = makeChord (example.note, settings, &previous);

    EXPECT_EQ (notesOf (chord), example.notes);
    // Guards against a row whose expected notes are right while the reported root or type has
    // changed with the voicing.
    EXPECT_TRUE (isRevoicingOf (chord, plain));
}

INSTANTIATE_TEST_SUITE_P (Chord, VoiceLeadingExamples, testing::ValuesIn (leadingExamples), nameOf<LeadingExample>);

// Roots a fifth apart, the keys played kept within 55-66 as in a chain of ii-V-I progressions:
// however long the chain, the chords stay near the register the keys ask for.
TEST (VoiceLeading, AChainOfFifthsStaysInTheRegisterAskedFor)
{
    // Both directions are walked because a drift could build up one way only. Each chord is led
    // from the last result, so small steps in one direction would add up over the chain.
    for (const auto step : { 7, -7 })
        for (const auto extension : { -1, 1, 3 }) // none, minor seventh, ninth
        {
            // Two copies of the same settings: one gives the chord at the key itself, the other
            // follows the previous chord. Comparing them separates the drift caused by voice
            // leading from the movement of the keys.
            ChordSettings asked;
            asked.seventh = extension == 1;
            asked.ninth = extension == 3;
            auto leading = asked;
            leading.voiceLead = true;

            // The chain starts from a default Chord, so the first step has no chord played before
            // it to follow.
            Chord previous;
            int key = 60, lowest = 127, highest = 0;
            // The keys repeat after twelve steps of a fifth, so 64 chords go round the circle more
            // than five times, enough for a slow drift to show.
            for (int count = 0; count < 64; ++count)
            {
                key += step;
                // One correction is enough, because a step of 7 from within 55 to 66 overshoots by
                // less than an octave. Going up, 60 becomes 67 and wraps to 55, then 62, then 69
                // wraps to 57; going down, 60 becomes 53 and wraps to 65.
                key += key > 66 ? -12 : key < 55 ? 12 : 0;
                // The old chord is read during the call and replaced only by the assignment
                // afterwards, so using the same variable for both is fine.
                previous = makeChord (key, leading, &previous);
                lowest = std::min (lowest, previous.notes[0]);
                highest = std::max (highest, previous.notes[(size_t) previous.count - 1]);
                // The reference is built afresh from the current key without a previous chord, so
                // the limit of nine semitones applies to the distance from what was asked for, not
                // from the last chord.
                ASSERT_LE (std::abs (meanOf (previous) - meanOf (makeChord (key, asked, nullptr))), 9.0)
                    << "fifths " << step << ", extension " << extension << ", chord " << count;
            }

            // The lowest key is 55, so voice leading may reach at most three semitones below it.
            EXPECT_GE (lowest, 52) << "fifths " << step << ", extension " << extension;
            // 80 is the top note of the plain chord with a ninth on the highest key, 66 + 14, so
            // leading must not take a chord above what the keys themselves could reach.
            EXPECT_LE (highest, 80) << "fifths " << step << ", extension " << extension;
        }
}

// Shows that octave and inversion shift the chord asked for, and that the nine-semitone limit then
// pulls the result along. One octave up asks for 72, 76, 79 with mean 75.67. The previous 60, 64,
// 67 is 12 below that and out of reach, so the nearest voicing allowed is 64, 67, 72, 8 below.
// Three inversions of a triad equal an octave, hence the matching rows.
TEST (VoiceLeading, OctaveAndInversionMoveTheVoicedChord)
{
    const struct { const char* name; int octave, inversion; std::vector<int> notes; } cases[] = {
        { "as asked", 0, 0, { 60, 64, 67 } },
        { "an octave up", 1, 0, { 64, 67, 72 } },
        { "an octave down", -1, 0, { 55, 60, 64 } },
        { "three inversions up", 0, 3, { 64, 67, 72 } },
        { "three inversions down", 0, -3, { 55, 60, 64 } },
    };

    // The same C major triad that the settings build at 60, so without a shift nothing has to
    // move.
    const auto previous = chordOf ({ 60, 64, 67 });
    for (const auto& c : cases)
    {
        ChordSettings settings;
        settings.voiceLead = true;
        settings.octave = c.octave;
        settings.inversion = c.inversion;
        EXPECT_EQ (notesOf (makeChord (60, settings, &previous)), c.notes) << c.name;
    }
}

// A count larger than the array must be cut to Chord::maxNotes before the notes are read, or the
// loop over them would run past the end.
TEST (VoiceLeading, ReadsAtMostSixteenPreviousNotes)
{
    ChordSettings settings;
    settings.voiceLead = true;
    auto previous = chordOf ({ 60, 64, 67 });
    previous.count = 1000;
    // The lambda changes a copy, so previous keeps its count of 1000. Both chords hold the same
    // array, which leaves the count as their only difference.
    const auto sixteen = [&] { auto p = previous; p.count = Chord::maxNotes; return p; }();

    EXPECT_EQ (makeChord (65, settings, &previous).notes, makeChord (65, settings, &sixteen).notes);
}

// Voice leading needs both the flag and a previous chord, so each is tested without the other. The
// previous chord is chosen to make a difference: led from it, note 65 would give 60, 65, 69
// instead of 65, 69, 72.
TEST (VoiceLeading, IsIgnoredWithoutPreviousChordOrWhenOff)
{
    ChordSettings leading;
    leading.voiceLead = true;
    const auto previous = chordOf ({ 60, 64, 67 });
    const auto plain = makeChord (65, {}, nullptr);

    EXPECT_EQ (makeChord (65, leading, nullptr).notes, plain.notes);
    EXPECT_EQ (makeChord (65, {}, &previous).notes, plain.notes);
}

// In the major and minor key modes the chord type follows from the scale, so the type setting must
// have no influence on the notes or on the type reported.
TEST (ChordKeyModes, IgnoreTheChordTypeForEveryNoteAndKey)
{
    for (const int keyMode : { majorKey, minorKey })
        for (int key = 0; key < 12; ++key)
            for (int note = 0; note < 128; ++note)
            {
                const ChordSettings base { majorTriad, keyMode, key };
                const auto expected = makeChord (note, base, nullptr);

                // Starts at minorTriad because majorTriad is the type of the reference chord.
                for (int type = minorTriad; type <= augmented; ++type)
                {
                    auto settings = base;
                    settings.type = type;
                    const auto chord = makeChord (note, settings, nullptr);
                    // Compares the whole arrays, unused entries included. ASSERT ends the test at
                    // the first mismatch, which keeps one defect from printing thousands of
                    // failures.
                    ASSERT_EQ (chord.notes, expected.notes) << describe (note, settings);
                    ASSERT_EQ (chord.type, expected.type) << describe (note, settings);
                }
            }
}

// Every harmony that selects a different chord: each type in chromatic mode, each key in the
// two key modes, where the type has no effect; then every scale with the extensions from the key,
// in a sharp and a flat key.
std::vector<ChordSettings> everyHarmony()
{
    // The property tests multiply this list by extensions, notes and voicings, so an entry that
    // repeats an existing harmony costs a lot of run time and adds nothing. The first two groups
    // give 6 + 24 = 30 entries.
    std::vector<ChordSettings> harmonies;

    for (int type = majorTriad; type <= augmented; ++type)
        harmonies.push_back ({ type, chromatic, 0 });

    for (const int keyMode : { majorKey, minorKey })
        for (int key = 0; key < 12; ++key)
            harmonies.push_back ({ majorTriad, keyMode, key });

    for (int scale = ownScale; scale <= melodicMinor; ++scale)
        for (const int keyMode : { majorKey, minorKey })
        {
            // Except for ownScale the key mode has no effect on the chord, so here it mainly
            // selects the key: 6 with the major mode and 10 with the minor one.
            ChordSettings harmony { majorTriad, keyMode, keyMode == majorKey ? 6 : 10 };
            harmony.scale = scale;
            harmony.extensionsFromKey = true;
            harmonies.push_back (harmony);
        }

    return harmonies;
}

// Bit 0 is the sixth, bit 1 the seventh, bit 2 the major seventh and bit 3 the ninth, so 5 means
// sixth and major seventh, 15 all four, and counting from 0 to 15 covers each combination. It
// overwrites all four flags, and works on a copy so the caller's settings stay as they were.
ChordSettings withExtensions (ChordSettings settings, int extensionBits)
{
    settings.sixth = (extensionBits & 1) != 0;
    settings.seventh = (extensionBits & 2) != 0;
    settings.major7 = (extensionBits & 4) != 0;
    settings.ninth = (extensionBits & 8) != 0;
    return settings;
}

// Needs no table of expected notes: the plain chord is the reference, and the 21 combinations of
// inversion and spread must keep its root, type and pitch classes, also where notes are folded
// back at the ends of the keyboard.
TEST (ChordProperties, InversionAndSpreadOnlyRevoiceForEveryNoteAndSetting)
{
    for (const auto& harmony : everyHarmony())
        for (int extensionBits = 0; extensionBits < 16; ++extensionBits)
            for (int octave = -2; octave <= 2; ++octave)
                for (int note = 0; note < 128; ++note)
                {
                    auto plainSettings = withExtensions (harmony, extensionBits);
                    plainSettings.octave = octave;
                    // Built with the octave already applied, because the octave moves the root; a
                    // reference without it would differ in root from the voiced chords.
                    const auto plain = makeChord (note, plainSettings, nullptr);
                    ASSERT_TRUE (isWellFormed (plain)) << describe (note, plainSettings);
                    // Without inversion the lowest note is the root, perhaps in another octave.
                    // Only pitch classes are compared, as folding may separate the two: note 127
                    // sounds from 115 but keeps 127 as its root, and both are 7 modulo 12.
                    ASSERT_EQ (plain.notes[0] % 12, plain.root % 12) << describe (note, plainSettings);

                    for (int inversion = -3; inversion <= 3; ++inversion)
                        for (int spread = closeSpread; spread <= wideSpread; ++spread)
                        {
                            // Copied afresh for each voicing, so that inversion and spread are the
                            // only settings that differ from the reference.
                            auto settings = plainSettings;
                            settings.inversion = inversion;
                            settings.spread = spread;
                            const auto voiced = makeChord (note, settings, nullptr);
                            ASSERT_TRUE (isWellFormed (voiced)) << describe (note, settings);
                            ASSERT_TRUE (isRevoicingOf (voiced, plain)) << describe (note, settings);
                        }
                }
}

// Voice leading tries every rotation and octave shift of the chord itself, never further than
// nine semitones (in the mean) from the chord asked for; spread changes the shapes it can reach.
TEST (ChordProperties, VoiceLeadingOnlyRevoicesForEveryNoteAndSetting)
{
    for (const auto& harmony : everyHarmony())
        for (int extensionBits = 0; extensionBits < 16; ++extensionBits)
            for (int spread = closeSpread; spread <= wideSpread; ++spread)
            {
                // Two sets of settings with the same spread, one without leading, so the plain
                // chord has the shape that voice leading starts from.
                auto settings = withExtensions (harmony, extensionBits);
                settings.spread = spread;
                auto leading = settings;
                leading.voiceLead = true;

                // Walks up the keyboard, each chord led from the one before, as a player would.
                Chord previous;

                for (int note = 0; note < 128; ++note)
                {
                    const auto plain = makeChord (note, settings, nullptr);
                    const auto led = makeChord (note, leading, &previous);
                    // Checked before the mean is taken, since it guarantees at least three notes
                    // and so a valid division.
                    ASSERT_TRUE (isWellFormed (led)) << describe (note, leading);
                    ASSERT_TRUE (isRevoicingOf (led, plain)) << describe (note, leading);
                    ASSERT_LE (std::abs (meanOf (led) - meanOf (plain)), 9.0) << describe (note, leading);

                    // Playing a comfortably placed chord again must not move it.
                    if (isInComfortableRange (plain))
                    {
                        // Here the plain chord, not the last led one, is the previous chord.
                        // Moving nowhere is then the nearest choice, so the result must be
                        // identical; otherwise repeating a chord would make it wander.
                        ASSERT_EQ (makeChord (note, leading, &plain).notes, plain.notes) << describe (note, leading);
                    }

                    // Done after the checks, so that led is compared with the plain chord of its
                    // own note before it becomes the starting point for the next one.
                    previous = led;
                }
            }
}

// Every degree of every scale in C, F# and Bb, as the chords of the scale are spelled.
struct DegreeChord
{
    // The key is a pitch class with C as 0, so F# is 6 and Bb is 10. The key mode decides the
    // scale only in rows with ownScale.
    int keyMode, scale, key;
    int note;                 // a note of the scale, which stays where it is
    std::array<int, 3> notes; // the triad on its degree, the snapped root first
    // Degrees count from 0, so the tonic is 0 and the fifth degree is 4.
    int type, degree;
};

// Each triad takes every other note of the scale from the root, and the gaps decide its type: 4
// and 3 semitones are major, 3 and 4 minor, 3 and 3 diminished, 4 and 4 augmented. In C major, 62
// gives 62, 65, 69 with gaps 3 and 4, so D minor. In C harmonic minor, 63 gives 63, 67, 71 with
// gaps 4 and 4, so augmented. New rows must start on a note of the scale, as snapping is covered
// by a separate table.
const DegreeChord degreeChords[] = {
    // C major: C Dm Em F G Am Bdim
    { majorKey, ownScale, 0, 60, { 60, 64, 67 }, majorTriad, 0 },
    { majorKey, ownScale, 0, 62, { 62, 65, 69 }, minorTriad, 1 },
    { majorKey, ownScale, 0, 64, { 64, 67, 71 }, minorTriad, 2 },
    { majorKey, ownScale, 0, 65, { 65, 69, 72 }, majorTriad, 3 },
    { majorKey, ownScale, 0, 67, { 67, 71, 74 }, majorTriad, 4 },
    { majorKey, ownScale, 0, 69, { 69, 72, 76 }, minorTriad, 5 },
    { majorKey, ownScale, 0, 71, { 71, 74, 77 }, diminished, 6 },
    // F# major: F# G#m A#m B C# D#m E#dim
    { majorKey, ownScale, 6, 66, { 66, 70, 73 }, majorTriad, 0 },
    { majorKey, ownScale, 6, 68, { 68, 71, 75 }, minorTriad, 1 },
    { majorKey, ownScale, 6, 70, { 70, 73, 77 }, minorTriad, 2 },
    { majorKey, ownScale, 6, 71, { 71, 75, 78 }, majorTriad, 3 },
    { majorKey, ownScale, 6, 73, { 73, 77, 80 }, majorTriad, 4 },
    { majorKey, ownScale, 6, 75, { 75, 78, 82 }, minorTriad, 5 },
    { majorKey, ownScale, 6, 77, { 77, 80, 83 }, diminished, 6 },
    // Bb major: Bb Cm Dm Eb F Gm Adim
    { majorKey, ownScale, 10, 58, { 58, 62, 65 }, majorTriad, 0 },
    { majorKey, ownScale, 10, 60, { 60, 63, 67 }, minorTriad, 1 },
    { majorKey, ownScale, 10, 62, { 62, 65, 69 }, minorTriad, 2 },
    { majorKey, ownScale, 10, 63, { 63, 67, 70 }, majorTriad, 3 },
    { majorKey, ownScale, 10, 65, { 65, 69, 72 }, majorTriad, 4 },
    { majorKey, ownScale, 10, 67, { 67, 70, 74 }, minorTriad, 5 },
    { majorKey, ownScale, 10, 69, { 69, 72, 75 }, diminished, 6 },

    // C minor: Cm Ddim Eb Fm Gm Ab Bb
    { minorKey, ownScale, 0, 60, { 60, 63, 67 }, minorTriad, 0 },
    { minorKey, ownScale, 0, 62, { 62, 65, 68 }, diminished, 1 },
    { minorKey, ownScale, 0, 63, { 63, 67, 70 }, majorTriad, 2 },
    { minorKey, ownScale, 0, 65, { 65, 68, 72 }, minorTriad, 3 },
    { minorKey, ownScale, 0, 67, { 67, 70, 74 }, minorTriad, 4 },
    { minorKey, ownScale, 0, 68, { 68, 72, 75 }, majorTriad, 5 },
    { minorKey, ownScale, 0, 70, { 70, 74, 77 }, majorTriad, 6 },
    // F# minor: F#m G#dim A Bm C#m D E
    { minorKey, ownScale, 6, 66, { 66, 69, 73 }, minorTriad, 0 },
    { minorKey, ownScale, 6, 68, { 68, 71, 74 }, diminished, 1 },
    { minorKey, ownScale, 6, 69, { 69, 73, 76 }, majorTriad, 2 },
    { minorKey, ownScale, 6, 71, { 71, 74, 78 }, minorTriad, 3 },
    { minorKey, ownScale, 6, 73, { 73, 76, 80 }, minorTriad, 4 },
    { minorKey, ownScale, 6, 74, { 74, 78, 81 }, majorTriad, 5 },
    { minorKey, ownScale, 6, 76, { 76, 80, 83 }, majorTriad, 6 },
    // Bb minor: Bbm Cdim Db Ebm Fm Gb Ab
    { minorKey, ownScale, 10, 58, { 58, 61, 65 }, minorTriad, 0 },
    { minorKey, ownScale, 10, 60, { 60, 63, 66 }, diminished, 1 },
    { minorKey, ownScale, 10, 61, { 61, 65, 68 }, majorTriad, 2 },
    { minorKey, ownScale, 10, 63, { 63, 66, 70 }, minorTriad, 3 },
    { minorKey, ownScale, 10, 65, { 65, 68, 72 }, minorTriad, 4 },
    { minorKey, ownScale, 10, 66, { 66, 70, 73 }, majorTriad, 5 },
    { minorKey, ownScale, 10, 68, { 68, 72, 75 }, majorTriad, 6 },

    // C Dorian: Cm Dm Eb F Gm Adim Bb
    { minorKey, dorian, 0, 60, { 60, 63, 67 }, minorTriad, 0 },
    { minorKey, dorian, 0, 62, { 62, 65, 69 }, minorTriad, 1 },
    { minorKey, dorian, 0, 63, { 63, 67, 70 }, majorTriad, 2 },
    { minorKey, dorian, 0, 65, { 65, 69, 72 }, majorTriad, 3 },
    { minorKey, dorian, 0, 67, { 67, 70, 74 }, minorTriad, 4 },
    { minorKey, dorian, 0, 69, { 69, 72, 75 }, diminished, 5 },
    { minorKey, dorian, 0, 70, { 70, 74, 77 }, majorTriad, 6 },
    // F# Dorian: F#m G#m A B C#m D#dim E
    { minorKey, dorian, 6, 66, { 66, 69, 73 }, minorTriad, 0 },
    { minorKey, dorian, 6, 68, { 68, 71, 75 }, minorTriad, 1 },
    { minorKey, dorian, 6, 69, { 69, 73, 76 }, majorTriad, 2 },
    { minorKey, dorian, 6, 71, { 71, 75, 78 }, majorTriad, 3 },
    { minorKey, dorian, 6, 73, { 73, 76, 80 }, minorTriad, 4 },
    { minorKey, dorian, 6, 75, { 75, 78, 81 }, diminished, 5 },
    { minorKey, dorian, 6, 76, { 76, 80, 83 }, majorTriad, 6 },
    // Bb Dorian: Bbm Cm Db Eb Fm Gdim Ab
    { minorKey, dorian, 10, 58, { 58, 61, 65 }, minorTriad, 0 },
    { minorKey, dorian, 10, 60, { 60, 63, 67 }, minorTriad, 1 },
    { minorKey, dorian, 10, 61, { 61, 65, 68 }, majorTriad, 2 },
    { minorKey, dorian, 10, 63, { 63, 67, 70 }, majorTriad, 3 },
    { minorKey, dorian, 10, 65, { 65, 68, 72 }, minorTriad, 4 },
    { minorKey, dorian, 10, 67, { 67, 70, 73 }, diminished, 5 },
    { minorKey, dorian, 10, 68, { 68, 72, 75 }, majorTriad, 6 },

    // C Phrygian: Cm Db Eb Fm Gdim Ab Bbm
    { minorKey, phrygian, 0, 60, { 60, 63, 67 }, minorTriad, 0 },
    { minorKey, phrygian, 0, 61, { 61, 65, 68 }, majorTriad, 1 },
    { minorKey, phrygian, 0, 63, { 63, 67, 70 }, majorTriad, 2 },
    { minorKey, phrygian, 0, 65, { 65, 68, 72 }, minorTriad, 3 },
    { minorKey, phrygian, 0, 67, { 67, 70, 73 }, diminished, 4 },
    { minorKey, phrygian, 0, 68, { 68, 72, 75 }, majorTriad, 5 },
    { minorKey, phrygian, 0, 70, { 70, 73, 77 }, minorTriad, 6 },
    // F# Phrygian: F#m G A Bm C#dim D Em
    { minorKey, phrygian, 6, 66, { 66, 69, 73 }, minorTriad, 0 },
    { minorKey, phrygian, 6, 67, { 67, 71, 74 }, majorTriad, 1 },
    { minorKey, phrygian, 6, 69, { 69, 73, 76 }, majorTriad, 2 },
    { minorKey, phrygian, 6, 71, { 71, 74, 78 }, minorTriad, 3 },
    { minorKey, phrygian, 6, 73, { 73, 76, 79 }, diminished, 4 },
    { minorKey, phrygian, 6, 74, { 74, 78, 81 }, majorTriad, 5 },
    { minorKey, phrygian, 6, 76, { 76, 79, 83 }, minorTriad, 6 },
    // Bb Phrygian: Bbm Cb Db Ebm Fdim Gb Abm
    { minorKey, phrygian, 10, 58, { 58, 61, 65 }, minorTriad, 0 },
    { minorKey, phrygian, 10, 59, { 59, 63, 66 }, majorTriad, 1 },
    { minorKey, phrygian, 10, 61, { 61, 65, 68 }, majorTriad, 2 },
    { minorKey, phrygian, 10, 63, { 63, 66, 70 }, minorTriad, 3 },
    { minorKey, phrygian, 10, 65, { 65, 68, 71 }, diminished, 4 },
    { minorKey, phrygian, 10, 66, { 66, 70, 73 }, majorTriad, 5 },
    { minorKey, phrygian, 10, 68, { 68, 71, 75 }, minorTriad, 6 },

    // C Lydian: C D Em F#dim G Am Bm
    { majorKey, lydian, 0, 60, { 60, 64, 67 }, majorTriad, 0 },
    { majorKey, lydian, 0, 62, { 62, 66, 69 }, majorTriad, 1 },
    { majorKey, lydian, 0, 64, { 64, 67, 71 }, minorTriad, 2 },
    { majorKey, lydian, 0, 66, { 66, 69, 72 }, diminished, 3 },
    { majorKey, lydian, 0, 67, { 67, 71, 74 }, majorTriad, 4 },
    { majorKey, lydian, 0, 69, { 69, 72, 76 }, minorTriad, 5 },
    { majorKey, lydian, 0, 71, { 71, 74, 78 }, minorTriad, 6 },
    // F# Lydian: F# G# A#m B#dim C# D#m E#m
    { majorKey, lydian, 6, 66, { 66, 70, 73 }, majorTriad, 0 },
    { majorKey, lydian, 6, 68, { 68, 72, 75 }, majorTriad, 1 },
    { majorKey, lydian, 6, 70, { 70, 73, 77 }, minorTriad, 2 },
    { majorKey, lydian, 6, 72, { 72, 75, 78 }, diminished, 3 },
    { majorKey, lydian, 6, 73, { 73, 77, 80 }, majorTriad, 4 },
    { majorKey, lydian, 6, 75, { 75, 78, 82 }, minorTriad, 5 },
    { majorKey, lydian, 6, 77, { 77, 80, 84 }, minorTriad, 6 },
    // Bb Lydian: Bb C Dm Edim F Gm Am
    { majorKey, lydian, 10, 58, { 58, 62, 65 }, majorTriad, 0 },
    { majorKey, lydian, 10, 60, { 60, 64, 67 }, majorTriad, 1 },
    { majorKey, lydian, 10, 62, { 62, 65, 69 }, minorTriad, 2 },
    { majorKey, lydian, 10, 64, { 64, 67, 70 }, diminished, 3 },
    { majorKey, lydian, 10, 65, { 65, 69, 72 }, majorTriad, 4 },
    { majorKey, lydian, 10, 67, { 67, 70, 74 }, minorTriad, 5 },
    { majorKey, lydian, 10, 69, { 69, 72, 76 }, minorTriad, 6 },

    // C Mixolydian: C Dm Edim F Gm Am Bb
    { majorKey, mixolydian, 0, 60, { 60, 64, 67 }, majorTriad, 0 },
    { majorKey, mixolydian, 0, 62, { 62, 65, 69 }, minorTriad, 1 },
    { majorKey, mixolydian, 0, 64, { 64, 67, 70 }, diminished, 2 },
    { majorKey, mixolydian, 0, 65, { 65, 69, 72 }, majorTriad, 3 },
    { majorKey, mixolydian, 0, 67, { 67, 70, 74 }, minorTriad, 4 },
    { majorKey, mixolydian, 0, 69, { 69, 72, 76 }, minorTriad, 5 },
    { majorKey, mixolydian, 0, 70, { 70, 74, 77 }, majorTriad, 6 },
    // F# Mixolydian: F# G#m A#dim B C#m D#m E
    { majorKey, mixolydian, 6, 66, { 66, 70, 73 }, majorTriad, 0 },
    { majorKey, mixolydian, 6, 68, { 68, 71, 75 }, minorTriad, 1 },
    { majorKey, mixolydian, 6, 70, { 70, 73, 76 }, diminished, 2 },
    { majorKey, mixolydian, 6, 71, { 71, 75, 78 }, majorTriad, 3 },
    { majorKey, mixolydian, 6, 73, { 73, 76, 80 }, minorTriad, 4 },
    { majorKey, mixolydian, 6, 75, { 75, 78, 82 }, minorTriad, 5 },
    { majorKey, mixolydian, 6, 76, { 76, 80, 83 }, majorTriad, 6 },
    // Bb Mixolydian: Bb Cm Ddim Eb Fm Gm Ab
    { majorKey, mixolydian, 10, 58, { 58, 62, 65 }, majorTriad, 0 },
    { majorKey, mixolydian, 10, 60, { 60, 63, 67 }, minorTriad, 1 },
    { majorKey, mixolydian, 10, 62, { 62, 65, 68 }, diminished, 2 },
    { majorKey, mixolydian, 10, 63, { 63, 67, 70 }, majorTriad, 3 },
    { majorKey, mixolydian, 10, 65, { 65, 68, 72 }, minorTriad, 4 },
    { majorKey, mixolydian, 10, 67, { 67, 70, 74 }, minorTriad, 5 },
    { majorKey, mixolydian, 10, 68, { 68, 72, 75 }, majorTriad, 6 },

    // C Locrian: Cdim Db Ebm Fm Gb Ab Bbm
    { minorKey, locrian, 0, 60, { 60, 63, 66 }, diminished, 0 },
    { minorKey, locrian, 0, 61, { 61, 65, 68 }, majorTriad, 1 },
    { minorKey, locrian, 0, 63, { 63, 66, 70 }, minorTriad, 2 },
    { minorKey, locrian, 0, 65, { 65, 68, 72 }, minorTriad, 3 },
    { minorKey, locrian, 0, 66, { 66, 70, 73 }, majorTriad, 4 },
    { minorKey, locrian, 0, 68, { 68, 72, 75 }, majorTriad, 5 },
    { minorKey, locrian, 0, 70, { 70, 73, 77 }, minorTriad, 6 },
    // F# Locrian: F#dim G Am Bm C D Em
    { minorKey, locrian, 6, 66, { 66, 69, 72 }, diminished, 0 },
    { minorKey, locrian, 6, 67, { 67, 71, 74 }, majorTriad, 1 },
    { minorKey, locrian, 6, 69, { 69, 72, 76 }, minorTriad, 2 },
    { minorKey, locrian, 6, 71, { 71, 74, 78 }, minorTriad, 3 },
    { minorKey, locrian, 6, 72, { 72, 76, 79 }, majorTriad, 4 },
    { minorKey, locrian, 6, 74, { 74, 78, 81 }, majorTriad, 5 },
    { minorKey, locrian, 6, 76, { 76, 79, 83 }, minorTriad, 6 },
    // Bb Locrian: Bbdim Cb Dbm Ebm Fb Gb Abm
    { minorKey, locrian, 10, 58, { 58, 61, 64 }, diminished, 0 },
    { minorKey, locrian, 10, 59, { 59, 63, 66 }, majorTriad, 1 },
    { minorKey, locrian, 10, 61, { 61, 64, 68 }, minorTriad, 2 },
    { minorKey, locrian, 10, 63, { 63, 66, 70 }, minorTriad, 3 },
    { minorKey, locrian, 10, 64, { 64, 68, 71 }, majorTriad, 4 },
    { minorKey, locrian, 10, 66, { 66, 70, 73 }, majorTriad, 5 },
    { minorKey, locrian, 10, 68, { 68, 71, 75 }, minorTriad, 6 },

    // C harmonic minor: Cm Ddim Eb+ Fm G Ab Bdim
    { minorKey, harmonicMinor, 0, 60, { 60, 63, 67 }, minorTriad, 0 },
    { minorKey, harmonicMinor, 0, 62, { 62, 65, 68 }, diminished, 1 },
    { minorKey, harmonicMinor, 0, 63, { 63, 67, 71 }, augmented, 2 },
    { minorKey, harmonicMinor, 0, 65, { 65, 68, 72 }, minorTriad, 3 },
    { minorKey, harmonicMinor, 0, 67, { 67, 71, 74 }, majorTriad, 4 },
    { minorKey, harmonicMinor, 0, 68, { 68, 72, 75 }, majorTriad, 5 },
    { minorKey, harmonicMinor, 0, 71, { 71, 74, 77 }, diminished, 6 },
    // F# harmonic minor: F#m G#dim A+ Bm C# D E#dim
    { minorKey, harmonicMinor, 6, 66, { 66, 69, 73 }, minorTriad, 0 },
    { minorKey, harmonicMinor, 6, 68, { 68, 71, 74 }, diminished, 1 },
    { minorKey, harmonicMinor, 6, 69, { 69, 73, 77 }, augmented, 2 },
    { minorKey, harmonicMinor, 6, 71, { 71, 74, 78 }, minorTriad, 3 },
    { minorKey, harmonicMinor, 6, 73, { 73, 77, 80 }, majorTriad, 4 },
    { minorKey, harmonicMinor, 6, 74, { 74, 78, 81 }, majorTriad, 5 },
    { minorKey, harmonicMinor, 6, 77, { 77, 80, 83 }, diminished, 6 },
    // Bb harmonic minor: Bbm Cdim Db+ Ebm F Gb Adim
    { minorKey, harmonicMinor, 10, 58, { 58, 61, 65 }, minorTriad, 0 },
    { minorKey, harmonicMinor, 10, 60, { 60, 63, 66 }, diminished, 1 },
    { minorKey, harmonicMinor, 10, 61, { 61, 65, 69 }, augmented, 2 },
    { minorKey, harmonicMinor, 10, 63, { 63, 66, 70 }, minorTriad, 3 },
    { minorKey, harmonicMinor, 10, 65, { 65, 69, 72 }, majorTriad, 4 },
    { minorKey, harmonicMinor, 10, 66, { 66, 70, 73 }, majorTriad, 5 },
    { minorKey, harmonicMinor, 10, 69, { 69, 72, 75 }, diminished, 6 },

    // C melodic minor: Cm Dm Eb+ F G Adim Bdim
    { minorKey, melodicMinor, 0, 60, { 60, 63, 67 }, minorTriad, 0 },
    { minorKey, melodicMinor, 0, 62, { 62, 65, 69 }, minorTriad, 1 },
    { minorKey, melodicMinor, 0, 63, { 63, 67, 71 }, augmented, 2 },
    { minorKey, melodicMinor, 0, 65, { 65, 69, 72 }, majorTriad, 3 },
    { minorKey, melodicMinor, 0, 67, { 67, 71, 74 }, majorTriad, 4 },
    { minorKey, melodicMinor, 0, 69, { 69, 72, 75 }, diminished, 5 },
    { minorKey, melodicMinor, 0, 71, { 71, 74, 77 }, diminished, 6 },
    // F# melodic minor: F#m G#m A+ B C# D#dim E#dim
    { minorKey, melodicMinor, 6, 66, { 66, 69, 73 }, minorTriad, 0 },
    { minorKey, melodicMinor, 6, 68, { 68, 71, 75 }, minorTriad, 1 },
    { minorKey, melodicMinor, 6, 69, { 69, 73, 77 }, augmented, 2 },
    { minorKey, melodicMinor, 6, 71, { 71, 75, 78 }, majorTriad, 3 },
    { minorKey, melodicMinor, 6, 73, { 73, 77, 80 }, majorTriad, 4 },
    { minorKey, melodicMinor, 6, 75, { 75, 78, 81 }, diminished, 5 },
    { minorKey, melodicMinor, 6, 77, { 77, 80, 83 }, diminished, 6 },
    // Bb melodic minor: Bbm Cm Db+ Eb F Gdim Adim
    { minorKey, melodicMinor, 10, 58, { 58, 61, 65 }, minorTriad, 0 },
    { minorKey, melodicMinor, 10, 60, { 60, 63, 67 }, minorTriad, 1 },
    { minorKey, melodicMinor, 10, 61, { 61, 65, 69 }, augmented, 2 },
    { minorKey, melodicMinor, 10, 63, { 63, 67, 70 }, majorTriad, 3 },
    { minorKey, melodicMinor, 10, 65, { 65, 69, 72 }, majorTriad, 4 },
    { minorKey, melodicMinor, 10, 67, { 67, 70, 73 }, diminished, 5 },
    { minorKey, melodicMinor, 10, 69, { 69, 72, 75 }, diminished, 6 },
};

// Leaves chord type, voicing and extensions at their defaults, so the result depends on the scale
// alone. The values are passed on unchecked, which lets tests hand in scales and key modes outside
// the range.
ChordSettings inScale (int keyMode, int scale, int key)
{
    ChordSettings settings;
    settings.keyMode = keyMode;
    settings.scale = scale;
    settings.key = key;
    return settings;
}

// EXPECT rather than ASSERT lets the loop go on after a wrong row, so one run shows whether a
// single degree or a whole scale is off.
TEST (ChordScales, BuildTheTriadOnEveryDegree)
{
    for (const auto& row : degreeChords)
    {
        const auto settings = inScale (row.keyMode, row.scale, row.key);
        const auto chord = makeChord (row.note, settings, nullptr);
        // Converted to a vector so that it can be compared with the result of notesOf, length
        // included.
        const std::vector<int> triad { row.notes.begin(), row.notes.end() };

        EXPECT_EQ (notesOf (chord), triad) << describe (row.note, settings);
        EXPECT_EQ (chord.root, row.notes[0]) << describe (row.note, settings);
        EXPECT_EQ (chord.type, row.type) << describe (row.note, settings);
        EXPECT_EQ (chord.degree, row.degree) << describe (row.note, settings);
    }
}

// A note and the scale note it must move to. The type and degree are those of the chord built on
// the snapped note, not on the note played.
struct SnapCase
{
    const char* name;
    int keyMode, scale, key;
    int note, snapped, type, degree;
};

// Between two scale notes a whole tone apart the middle one is equally near to both and goes down:
// 61 in C major becomes 60. In the augmented second of A harmonic minor, between 77 and 80, 78
// goes down to 77 and 79 up to 80. At the ends a nearer note outside 0 to 127 is not used: in B
// major, note 0 goes to 1 because the B below would be -1.
const SnapCase snapCases[] = {
    { "C major, C# between C and D", majorKey, ownScale, 0, 61, 60, majorTriad, 0 },
    { "C major, F# between F and G", majorKey, ownScale, 0, 66, 65, majorTriad, 3 },
    { "C Lydian, F between E and F#", majorKey, lydian, 0, 65, 64, minorTriad, 2 },
    { "E Phrygian, F# between F and G", minorKey, phrygian, 4, 66, 65, majorTriad, 1 },
    { "Bb Dorian, D between Db and Eb", minorKey, dorian, 10, 62, 61, majorTriad, 2 },
    { "Bb Dorian, F# between F and G", minorKey, dorian, 10, 66, 65, minorTriad, 4 },
    { "B Locrian, C# between C and D", minorKey, locrian, 11, 73, 72, majorTriad, 1 },
    { "C melodic minor, Ab between G and A", minorKey, melodicMinor, 0, 68, 67, majorTriad, 4 },
    { "C melodic minor, Bb between A and B", minorKey, melodicMinor, 0, 70, 69, diminished, 5 },
    { "A harmonic minor, Bb between A and B", minorKey, harmonicMinor, 9, 70, 69, minorTriad, 0 },
    // An augmented second has no note in its middle: each note in it goes to the nearer side.
    { "A harmonic minor, F# nearer F", minorKey, harmonicMinor, 9, 78, 77, majorTriad, 5 },
    { "A harmonic minor, G nearer G#", minorKey, harmonicMinor, 9, 79, 80, diminished, 6 },
    { "C harmonic minor, A nearer Ab", minorKey, harmonicMinor, 0, 69, 68, majorTriad, 5 },
    { "C harmonic minor, Bb nearer B", minorKey, harmonicMinor, 0, 70, 71, diminished, 6 },
    { "F# harmonic minor, D# nearer D", minorKey, harmonicMinor, 6, 75, 74, majorTriad, 5 },
    { "F# harmonic minor, E nearer E#", minorKey, harmonicMinor, 6, 76, 77, diminished, 6 },
    // Only notes of the keyboard count.
    { "C major, the lowest C# goes down", majorKey, ownScale, 0, 1, 0, majorTriad, 0 },
    { "B major, the lowest C goes up, the B below is off the keyboard", majorKey, ownScale, 11, 0, 1, minorTriad, 1 },
    { "Eb harmonic minor, the lowest C goes up two, the Cb below is off the keyboard",
      minorKey, harmonicMinor, 3, 0, 2, diminished, 6 },
    { "C major, the highest F# goes down", majorKey, ownScale, 0, 126, 125, majorTriad, 3 },
    { "A harmonic minor, the highest G goes down two, the G# above is off the keyboard",
      minorKey, harmonicMinor, 9, 127, 125, majorTriad, 5 },
};

// Checks the root rather than the sounding notes, because chords near the top are folded down
// while the root stays at the snapped note, as with 125 or 127.
TEST (ChordScales, SnapToTheNearerScaleNoteAndOfTwoToTheLower)
{
    for (const auto& row : snapCases)
    {
        const auto chord = makeChord (row.note, inScale (row.keyMode, row.scale, row.key), nullptr);

        EXPECT_EQ (chord.root, row.snapped) << row.name;
        EXPECT_EQ (chord.type, row.type) << row.name;
        EXPECT_EQ (chord.degree, row.degree) << row.name;
    }
}

// Note 63 is chosen because the three scales that clamping can lead to each give a different
// chord, so the result shows which end was used. The INT_MIN and INT_MAX rows check that the
// limits hold for extreme values too, and key mode 5 shows that a mode above the minor key acts as
// the minor key.
TEST (ChordScales, OutOfRangeScalesAreClamped)
{
    // Eb in C: the major key snaps it to D, the minor key keeps it, melodic minor makes it augmented.
    const struct { const char* name; int keyMode, scale; std::vector<int> notes; int type, degree; } cases[] = {
        { "below the range in the major key", majorKey, -1, { 62, 65, 69 }, minorTriad, 1 },
        { "far below the range in the minor key", minorKey, INT_MIN, { 63, 67, 70 }, majorTriad, 2 },
        { "below the range with a key mode beyond the minor key", 5, -7, { 63, 67, 70 }, majorTriad, 2 },
        { "above the range", majorKey, 8, { 63, 67, 71 }, augmented, 2 },
        { "far above the range", minorKey, INT_MAX, { 63, 67, 71 }, augmented, 2 },
    };

    for (const auto& c : cases)
    {
        const auto chord = makeChord (63, inScale (c.keyMode, c.scale, 0), nullptr);

        EXPECT_EQ (notesOf (chord), c.notes) << c.name;
        EXPECT_EQ (chord.type, c.type) << c.name;
        EXPECT_EQ (chord.degree, c.degree) << c.name;
    }
}

// Only scale 0 depends on the key mode; the chord type never counts in a key mode.
TEST (ChordScales, IgnoreTheKeyModeAndTheChordTypeForEveryNoteAndKey)
{
    // Starts at dorian and so skips ownScale, the one scale whose notes do depend on the key mode.
    for (int scale = dorian; scale <= melodicMinor; ++scale)
        for (int key = 0; key < 12; ++key)
            for (int note = 0; note < 128; ++note)
            {
                // The major key mode is the reference, and the loops below compare it with the
                // minor mode and with 5, a mode beyond the range, each with all six types.
                const auto expected = makeChord (note, inScale (majorKey, scale, key), nullptr);

                for (const int keyMode : std::array<int, 2> { minorKey, 5 })
                    for (int type = majorTriad; type <= augmented; ++type)
                    {
                        auto settings = inScale (keyMode, scale, key);
                        settings.type = type;
                        const auto chord = makeChord (note, settings, nullptr);
                        ASSERT_EQ (chord.notes, expected.notes) << describe (note, settings);
                        ASSERT_EQ (chord.type, expected.type) << describe (note, settings);
                        ASSERT_EQ (chord.degree, expected.degree) << describe (note, settings);
                    }
            }
}

// With no key there is no scale to count degrees in, so the degree must be -1, and the chord must
// follow the type setting alone.
TEST (ChordScales, ChromaticModeIgnoresTheScaleAndHasNoDegreeForEveryNote)
{
    for (int type = majorTriad; type <= augmented; ++type)
        for (int note = 0; note < 128; ++note)
        {
            // Only the type is given, so this relies on the default key mode being chromatic; the
            // check of the degree on the next line would fail otherwise.
            const auto expected = makeChord (note, { type }, nullptr);
            ASSERT_EQ (expected.degree, -1) << "note " << note << ", type " << type;

            // Includes -1 and 8 from outside the range, since an invalid scale must be ignored in
            // this mode as well, not merely clamped to another one.
            for (const int scale : std::array<int, 5> { -1, dorian, harmonicMinor, melodicMinor, 8 })
            {
                auto settings = inScale (chromatic, scale, 0);
                settings.type = type;
                const auto chord = makeChord (note, settings, nullptr);
                ASSERT_EQ (chord.notes, expected.notes) << describe (note, settings);
                ASSERT_EQ (chord.type, expected.type) << describe (note, settings);
                ASSERT_EQ (chord.degree, -1) << describe (note, settings);
            }
        }
}

// Each extension alone adds its note to the triad; all four at once add each distinct one.
void expectExtensions (ChordSettings settings, int note, const std::array<int, 3>& triad,
                       const std::array<int, 4>& added)
{
    // Collects the chord expected with all four extensions on, growing from the triad as the loop
    // adds each note.
    std::vector<int> all (triad.begin(), triad.end());

    for (int i = 0; i < 4; ++i)
    {
        // The shift ties the order of added to the bits of withExtensions: index 0 is the sixth, 1
        // the seventh, 2 the major seventh and 3 the ninth.
        const auto alone = withExtensions (settings, 1 << i);
        const std::vector<int> expected { triad[0], triad[1], triad[2], added[i] };
        EXPECT_EQ (notesOf (makeChord (note, alone, nullptr)), expected) << describe (note, alone);

        // Looking at the last note alone is enough because the values in added never descend, so
        // duplicates are neighbours. D minor in C major has 71, 72, 72, 76: the second 72 is
        // skipped and the full chord is 62, 65, 69, 71, 72, 76. A table row that breaks this order
        // would give a wrong expectation.
        if (all.back() != added[i])
            all.push_back (added[i]);
    }

    const auto together = withExtensions (settings, 15);
    EXPECT_EQ (notesOf (makeChord (note, together, nullptr)), all) << describe (note, together);
}

// One chord whose extensions are taken from the scale, with the note each extension must add by
// itself.
struct KeyExtensions
{
    int keyMode, scale, key;
    int note;
    std::array<int, 3> triad;
    std::array<int, 4> added; // by the sixth, the seventh, the major seventh and the ninth
};

// The added notes are the sixth, seventh and ninth steps of the scale counted from the chord's
// root, so their distance in semitones varies with the degree. Both sevenths ask for the same
// scale step, hence the equal middle values. On 71 in C harmonic minor the sixth is 79, the
// seventh 80, only 9 semitones up, and the ninth 84, only 13 up.
const KeyExtensions keyExtensions[] = {
    { majorKey, ownScale, 0, 62, { 62, 65, 69 }, { 71, 72, 72, 76 } },        // Dm: B, C, E
    { majorKey, ownScale, 0, 64, { 64, 67, 71 }, { 72, 74, 74, 77 } },        // Em: C, D, F
    { majorKey, ownScale, 0, 67, { 67, 71, 74 }, { 76, 77, 77, 81 } },        // G: E, F, A
    { majorKey, ownScale, 0, 71, { 71, 74, 77 }, { 79, 81, 81, 84 } },        // Bdim: G, A, C
    { majorKey, ownScale, 6, 70, { 70, 73, 77 }, { 78, 80, 80, 83 } },        // A#m: F#, G#, B
    { majorKey, ownScale, 6, 77, { 77, 80, 83 }, { 85, 87, 87, 90 } },        // E#dim: C#, D#, F#
    { minorKey, ownScale, 0, 62, { 62, 65, 68 }, { 70, 72, 72, 75 } },        // Ddim: Bb, C, Eb
    { minorKey, ownScale, 0, 67, { 67, 70, 74 }, { 75, 77, 77, 80 } },        // Gm: Eb, F, Ab
    { minorKey, ownScale, 6, 68, { 68, 71, 74 }, { 76, 78, 78, 81 } },        // G#dim: E, F#, A
    { minorKey, ownScale, 6, 73, { 73, 76, 80 }, { 81, 83, 83, 86 } },        // C#m: A, B, D
    { minorKey, dorian, 0, 60, { 60, 63, 67 }, { 69, 70, 70, 74 } },          // Cm: A, Bb, D
    { minorKey, dorian, 0, 69, { 69, 72, 75 }, { 77, 79, 79, 82 } },          // Adim: F, G, Bb
    { minorKey, dorian, 6, 66, { 66, 69, 73 }, { 75, 76, 76, 80 } },          // F#m: D#, E, G#
    { minorKey, dorian, 6, 75, { 75, 78, 81 }, { 83, 85, 85, 88 } },          // D#dim: B, C#, E
    { minorKey, phrygian, 0, 60, { 60, 63, 67 }, { 68, 70, 70, 73 } },        // Cm: Ab, Bb, Db
    { minorKey, phrygian, 0, 61, { 61, 65, 68 }, { 70, 72, 72, 75 } },        // Db: Bb, C, Eb
    { minorKey, phrygian, 6, 66, { 66, 69, 73 }, { 74, 76, 76, 79 } },        // F#m: D, E, G
    { minorKey, phrygian, 6, 67, { 67, 71, 74 }, { 76, 78, 78, 81 } },        // G: E, F#, A
    { majorKey, lydian, 0, 60, { 60, 64, 67 }, { 69, 71, 71, 74 } },          // C: A, B, D
    { majorKey, lydian, 0, 66, { 66, 69, 72 }, { 74, 76, 76, 79 } },          // F#dim: D, E, G
    { majorKey, lydian, 6, 66, { 66, 70, 73 }, { 75, 77, 77, 80 } },          // F#: D#, E#, G#
    { majorKey, lydian, 6, 72, { 72, 75, 78 }, { 80, 82, 82, 85 } },          // B#dim: G#, A#, C#
    { majorKey, mixolydian, 0, 60, { 60, 64, 67 }, { 69, 70, 70, 74 } },      // C: A, Bb, D
    { majorKey, mixolydian, 0, 64, { 64, 67, 70 }, { 72, 74, 74, 77 } },      // Edim: C, D, F
    { majorKey, mixolydian, 6, 66, { 66, 70, 73 }, { 75, 76, 76, 80 } },      // F#: D#, E, G#
    { majorKey, mixolydian, 6, 70, { 70, 73, 76 }, { 78, 80, 80, 83 } },      // A#dim: F#, G#, B
    { minorKey, locrian, 0, 60, { 60, 63, 66 }, { 68, 70, 70, 73 } },         // Cdim: Ab, Bb, Db
    { minorKey, locrian, 0, 66, { 66, 70, 73 }, { 75, 77, 77, 80 } },         // Gb: Eb, F, Ab
    { minorKey, locrian, 6, 66, { 66, 69, 72 }, { 74, 76, 76, 79 } },         // F#dim: D, E, G
    { minorKey, locrian, 6, 72, { 72, 76, 79 }, { 81, 83, 83, 86 } },         // C: A, B, D
    { minorKey, harmonicMinor, 0, 67, { 67, 71, 74 }, { 75, 77, 77, 80 } },   // G: Eb, F, Ab
    { minorKey, harmonicMinor, 0, 68, { 68, 72, 75 }, { 77, 79, 79, 83 } },   // Ab: F, G, B
    { minorKey, harmonicMinor, 0, 71, { 71, 74, 77 }, { 79, 80, 80, 84 } },   // Bdim: G, Ab, C
    { minorKey, harmonicMinor, 6, 73, { 73, 77, 80 }, { 81, 83, 83, 86 } },   // C#: A, B, D
    { minorKey, harmonicMinor, 6, 74, { 74, 78, 81 }, { 83, 85, 85, 89 } },   // D: B, C#, E#
    { minorKey, harmonicMinor, 6, 77, { 77, 80, 83 }, { 85, 86, 86, 90 } },   // E#dim: C#, D, F#
    { minorKey, melodicMinor, 0, 60, { 60, 63, 67 }, { 69, 71, 71, 74 } },    // Cm: A, B, D
    { minorKey, melodicMinor, 0, 63, { 63, 67, 71 }, { 72, 74, 74, 77 } },    // Eb+: C, D, F
    { minorKey, melodicMinor, 6, 66, { 66, 69, 73 }, { 75, 77, 77, 80 } },    // F#m: D#, E#, G#
    { minorKey, melodicMinor, 6, 69, { 69, 73, 77 }, { 78, 80, 80, 83 } },    // A+: F#, G#, B
};

TEST (ChordKeyExtensions, AreTheScalesOwnSixthSeventhAndNinth)
{
    for (const auto& row : keyExtensions)
    {
        auto settings = inScale (row.keyMode, row.scale, row.key);
        // Without this flag the extensions would keep their fixed distances from the root,
        // whatever the scale.
        settings.extensionsFromKey = true;
        expectExtensions (settings, row.note, row.triad, row.added);
    }
}

// The fixed distances are 9, 10, 11 and 14 semitones above the root. For E minor at 64 that gives
// 73, 74, 75, 78, where the scale of C major would give 72, 74, 74, 77. They apply in a key mode
// with the flag off, and in chromatic mode even with it on, because there is no key to take notes
// from.
TEST (ChordKeyExtensions, KeepTheFixedIntervalsWhenOffOrInChromaticMode)
{
    const struct
    {
        int keyMode, scale, key;
        bool fromKey;
        int note;
        std::array<int, 3> triad;
        // Same order as in the table above: sixth, seventh, major seventh, ninth. The four values
        // are distinct here, so the full chord has seven notes.
        std::array<int, 4> added;
    } cases[] = {
        { majorKey, ownScale, 0, false, 64, { 64, 67, 71 }, { 73, 74, 75, 78 } },      // Em in C major
        { minorKey, harmonicMinor, 9, false, 68, { 68, 71, 74 }, { 77, 78, 79, 82 } }, // G#dim in A harmonic minor
        { chromatic, dorian, 0, true, 62, { 62, 66, 69 }, { 71, 72, 73, 76 } },        // D major, no key
        { chromatic, harmonicMinor, 10, true, 58, { 58, 62, 65 }, { 67, 68, 69, 72 } }, // Bb major, no key
    };

    for (const auto& c : cases)
    {
        // In the chromatic rows a scale and key are set on purpose, to show that they have no
        // influence on the extensions there.
        auto settings = inScale (c.keyMode, c.scale, c.key);
        settings.extensionsFromKey = c.fromKey;
        expectExtensions (settings, c.note, c.triad, c.added);
    }
}

} // namespace
