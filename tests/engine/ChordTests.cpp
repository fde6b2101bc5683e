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

namespace
{

enum ChordType { majorTriad, minorTriad, sus2, sus4, diminished, augmented };
enum KeyMode { chromatic, majorKey, minorKey };
enum Spread { closeSpread, openSpread, wideSpread };

std::vector<int> notesOf (const Chord& chord)
{
    return { chord.notes.begin(), chord.notes.begin() + chord.count };
}

Chord chordOf (const std::vector<int>& notes)
{
    Chord chord;
    std::copy (notes.begin(), notes.end(), chord.notes.begin());
    chord.count = static_cast<int> (notes.size());
    return chord;
}

double meanOf (const Chord& chord)
{
    const auto notes = notesOf (chord);
    return std::accumulate (notes.begin(), notes.end(), 0.0) / (double) notes.size();
}

std::string describe (int note, const ChordSettings& settings)
{
    return "note " + std::to_string (note) + ", type " + std::to_string (settings.type)
         + ", keyMode " + std::to_string (settings.keyMode) + ", key " + std::to_string (settings.key)
         + ", inversion " + std::to_string (settings.inversion) + ", spread " + std::to_string (settings.spread)
         + ", octave " + std::to_string (settings.octave) + ", extensions " + std::to_string (settings.sixth)
         + std::to_string (settings.seventh) + std::to_string (settings.major7) + std::to_string (settings.ninth)
         + ", voiceLead " + std::to_string (settings.voiceLead);
}

testing::AssertionResult isWellFormed (const Chord& chord)
{
    if (chord.count < 3 || chord.count > 7)
        return testing::AssertionFailure() << "count " << chord.count;

    for (int i = 0; i < chord.count; ++i)
    {
        if (chord.notes[i] < 0 || chord.notes[i] > 127)
            return testing::AssertionFailure() << "note " << chord.notes[i] << " out of range";

        if (i > 0 && chord.notes[i] <= chord.notes[i - 1])
            return testing::AssertionFailure() << "notes not strictly ascending at " << i;
    }

    for (int i = chord.count; i < Chord::maxNotes; ++i)
        if (chord.notes[i] != 0)
            return testing::AssertionFailure() << "unused entry " << i << " is " << chord.notes[i];

    if (chord.root < 0 || chord.root > 127 || chord.type < 0 || chord.type > 5)
        return testing::AssertionFailure() << "root " << chord.root << ", type " << chord.type;

    return testing::AssertionSuccess();
}

std::array<int, 12> pitchClassCounts (const Chord& chord)
{
    std::array<int, 12> counts {};

    for (int i = 0; i < chord.count; ++i)
        ++counts[(chord.notes[i] % 12 + 12) % 12];

    return counts;
}

// Inversion, spread and voice leading only move notes by octaves: the chord's root, type and
// pitch classes must stay those of the plain voicing.
testing::AssertionResult isRevoicingOf (const Chord& voiced, const Chord& plain)
{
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
    std::string name;
    bool startsWord = true;

    for (const char* c = row.param.name; *c != 0; ++c)
    {
        if (*c == '-' && std::isdigit (static_cast<unsigned char> (c[1])) != 0)
        {
            name += "Minus";
            continue;
        }

        if (std::isalnum (static_cast<unsigned char> (*c)) == 0)
        {
            startsWord = true;
            continue;
        }

        name += startsWord ? static_cast<char> (std::toupper (static_cast<unsigned char> (*c))) : *c;
        startsWord = false;
    }

    return name;
}

bool isInComfortableRange (const Chord& chord)
{
    return chord.notes[0] >= 24 && chord.notes[chord.count - 1] <= 108;
}

struct Example
{
    const char* name;
    int note;
    ChordSettings settings; // type, keyMode, key, inversion, spread, octave, sixth, seventh, major7, ninth
    std::vector<int> notes;
    int root;
    int type;
};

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

TEST_P (ChordExamples, BuildTheExpectedChord)
{
    const auto& example = GetParam();
    const auto chord = makeChord (example.note, example.settings, nullptr);

    EXPECT_EQ (notesOf (chord), example.notes);
    EXPECT_EQ (chord.root, example.root);
    EXPECT_EQ (chord.type, example.type);
    EXPECT_TRUE (isWellFormed (chord));
}

INSTANTIATE_TEST_SUITE_P (Chord, ChordExamples, testing::ValuesIn (examples), nameOf<Example>);

struct LeadingExample
{
    const char* name;
    int note;
    int spread;
    std::vector<int> previous;
    std::vector<int> notes;
};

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

class VoiceLeadingExamples : public testing::TestWithParam<LeadingExample> {};

TEST_P (VoiceLeadingExamples, MoveToTheNearestVoicing)
{
    const auto& example = GetParam();
    ChordSettings settings;
    settings.spread = example.spread;
    const auto plain = makeChord (example.note, settings, nullptr);
    settings.voiceLead = true;
    const auto previous = chordOf (example.previous);

    const auto chord = makeChord (example.note, settings, &previous);

    EXPECT_EQ (notesOf (chord), example.notes);
    EXPECT_TRUE (isRevoicingOf (chord, plain));
}

INSTANTIATE_TEST_SUITE_P (Chord, VoiceLeadingExamples, testing::ValuesIn (leadingExamples), nameOf<LeadingExample>);

// Roots a fifth apart, the keys played kept within 55-66 as in a chain of ii-V-I progressions:
// however long the chain, the chords stay near the register the keys ask for.
TEST (VoiceLeading, AChainOfFifthsStaysInTheRegisterAskedFor)
{
    for (const auto step : { 7, -7 })
        for (const auto extension : { -1, 1, 3 }) // none, minor seventh, ninth
        {
            ChordSettings asked;
            asked.seventh = extension == 1;
            asked.ninth = extension == 3;
            auto leading = asked;
            leading.voiceLead = true;

            Chord previous;
            int key = 60, lowest = 127, highest = 0;
            for (int count = 0; count < 64; ++count)
            {
                key += step;
                key += key > 66 ? -12 : key < 55 ? 12 : 0;
                previous = makeChord (key, leading, &previous);
                lowest = std::min (lowest, previous.notes[0]);
                highest = std::max (highest, previous.notes[(size_t) previous.count - 1]);
                ASSERT_LE (std::abs (meanOf (previous) - meanOf (makeChord (key, asked, nullptr))), 9.0)
                    << "fifths " << step << ", extension " << extension << ", chord " << count;
            }

            EXPECT_GE (lowest, 52) << "fifths " << step << ", extension " << extension;
            EXPECT_LE (highest, 80) << "fifths " << step << ", extension " << extension;
        }
}

TEST (VoiceLeading, OctaveAndInversionMoveTheVoicedChord)
{
    const struct { const char* name; int octave, inversion; std::vector<int> notes; } cases[] = {
        { "as asked", 0, 0, { 60, 64, 67 } },
        { "an octave up", 1, 0, { 64, 67, 72 } },
        { "an octave down", -1, 0, { 55, 60, 64 } },
        { "three inversions up", 0, 3, { 64, 67, 72 } },
        { "three inversions down", 0, -3, { 55, 60, 64 } },
    };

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

TEST (VoiceLeading, ReadsAtMostSixteenPreviousNotes)
{
    ChordSettings settings;
    settings.voiceLead = true;
    auto previous = chordOf ({ 60, 64, 67 });
    previous.count = 1000;
    const auto sixteen = [&] { auto p = previous; p.count = Chord::maxNotes; return p; }();

    EXPECT_EQ (makeChord (65, settings, &previous).notes, makeChord (65, settings, &sixteen).notes);
}

TEST (VoiceLeading, IsIgnoredWithoutPreviousChordOrWhenOff)
{
    ChordSettings leading;
    leading.voiceLead = true;
    const auto previous = chordOf ({ 60, 64, 67 });
    const auto plain = makeChord (65, {}, nullptr);

    EXPECT_EQ (makeChord (65, leading, nullptr).notes, plain.notes);
    EXPECT_EQ (makeChord (65, {}, &previous).notes, plain.notes);
}

TEST (ChordKeyModes, IgnoreTheChordTypeForEveryNoteAndKey)
{
    for (const int keyMode : { majorKey, minorKey })
        for (int key = 0; key < 12; ++key)
            for (int note = 0; note < 128; ++note)
            {
                const ChordSettings base { majorTriad, keyMode, key };
                const auto expected = makeChord (note, base, nullptr);

                for (int type = minorTriad; type <= augmented; ++type)
                {
                    auto settings = base;
                    settings.type = type;
                    const auto chord = makeChord (note, settings, nullptr);
                    ASSERT_EQ (chord.notes, expected.notes) << describe (note, settings);
                    ASSERT_EQ (chord.type, expected.type) << describe (note, settings);
                }
            }
}

// Every harmony that selects a different chord: each type in chromatic mode, each key in the
// two key modes, where the type has no effect.
std::vector<ChordSettings> everyHarmony()
{
    std::vector<ChordSettings> harmonies;

    for (int type = majorTriad; type <= augmented; ++type)
        harmonies.push_back ({ type, chromatic, 0 });

    for (const int keyMode : { majorKey, minorKey })
        for (int key = 0; key < 12; ++key)
            harmonies.push_back ({ majorTriad, keyMode, key });

    return harmonies;
}

ChordSettings withExtensions (ChordSettings settings, int extensionBits)
{
    settings.sixth = (extensionBits & 1) != 0;
    settings.seventh = (extensionBits & 2) != 0;
    settings.major7 = (extensionBits & 4) != 0;
    settings.ninth = (extensionBits & 8) != 0;
    return settings;
}

TEST (ChordProperties, InversionAndSpreadOnlyRevoiceForEveryNoteAndSetting)
{
    for (const auto& harmony : everyHarmony())
        for (int extensionBits = 0; extensionBits < 16; ++extensionBits)
            for (int octave = -2; octave <= 2; ++octave)
                for (int note = 0; note < 128; ++note)
                {
                    auto plainSettings = withExtensions (harmony, extensionBits);
                    plainSettings.octave = octave;
                    const auto plain = makeChord (note, plainSettings, nullptr);
                    ASSERT_TRUE (isWellFormed (plain)) << describe (note, plainSettings);
                    ASSERT_EQ (plain.notes[0] % 12, plain.root % 12) << describe (note, plainSettings);

                    for (int inversion = -3; inversion <= 3; ++inversion)
                        for (int spread = closeSpread; spread <= wideSpread; ++spread)
                        {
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
                    ASSERT_TRUE (isWellFormed (led)) << describe (note, leading);
                    ASSERT_TRUE (isRevoicingOf (led, plain)) << describe (note, leading);
                    ASSERT_LE (std::abs (meanOf (led) - meanOf (plain)), 9.0) << describe (note, leading);

                    // Playing a comfortably placed chord again must not move it.
                    if (isInComfortableRange (plain))
                    {
                        ASSERT_EQ (makeChord (note, leading, &plain).notes, plain.notes) << describe (note, leading);
                    }

                    previous = led;
                }
            }
}

} // namespace
