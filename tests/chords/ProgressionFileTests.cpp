/*
 * Sends progressions out and back through JSON files, the user's folder and the state of both
 * plug-ins, then checks the built-in list chord by chord. One small progression from cToGOverB
 * serves as the sample throughout: it is written, read back, saved with projects and used as the
 * content that a refused file must leave alone. Two rules for bad input stand side by side here. A
 * refused file keeps what was there before, while a damaged or absent element in a project leaves
 * the instance with no progression.
 */
#include "ControllerMapTestSupport.h"
#include "ProgressionTestSupport.h"
#include "RefusedFileTestSupport.h"
#include "StateTestSupport.h"
#include "TestParameters.h"
#include "UserFolderTestSupport.h"
#include "chords/FactoryProgressions.h"
#include "chords/ProgressionFile.h"
#include "performer/Harmony.h"
#include "performer/ProgressionHarmony.h"
#include "plugins/NuvelChordsProcessor.h"
#include "plugins/NuvelProcessor.h"

#include <gtest/gtest.h>


// Progressions as files and in projects: what a file holds comes back whole, a damaged or foreign
// file is refused with its reason and changes nothing, and the factory progressions are the
// chords their styles have.

namespace
{
using controllerTests::TemporaryFolder;
using progressionTests::chordOf;
using stateTests::restore;
using stateTests::stateOf;
using stateTests::xmlOf;

/** C for a bar and G/B for half of one, over C4: the example of the file's description. */
NamedProgression cToGOverB()
{
    // The chords sit in indexed slots and count says how many are in use, so a chord added here
    // needs count raised with it. Over the tonic 60, the notes 48 64 67 72 make C, and 47 62 67 74
    // make G with B in the bass.
    NamedProgression made { "Two chords", {} };
    made.progression.tonic = 60;
    made.progression.chords[0] = chordOf ({ 48, 64, 67, 72 }, 4);
    made.progression.chords[1] = chordOf ({ 47, 62, 67, 74 }, 2);
    made.progression.count = 2;
    return made;
}

// Counts only the direct children of the state's root element. The tests use it to tell a state
// without a progression (0) from one saved once (1) and from one where a second save added another
// (2).
int elementsNamed (const juce::MemoryBlock& state, const char* tag)
{
    const auto xml = xmlOf (state);
    int found = 0;
    for (const auto* child : xml->getChildIterator())
        found += child->hasTagName (tag) ? 1 : 0;
    return found;
}
} // namespace

TEST (ProgressionFiles, AFileHoldsTheProgressionAsVoicedAndReadsBackWhole)
{
    TemporaryFolder folder;
    const auto file = folder.file ("mine/two.json");
    ASSERT_TRUE (progressionFiles::write (file, cToGOverB()).wasOk());

    // Readable: the format, the tonic, and each chord's notes, beats, name and degree.
    const auto text = file.loadFileAsString();
    // The raw text is searched, so key names and the single space after each colon are part of
    // what is checked. The sample sets neither "G/B" nor "V": the writer has to work them out from
    // the notes and the tonic.
    for (const auto* part : { "\"format\": \"NuvelProgression\"", "\"version\": 1", "\"tonic\": 60", "\"beats\": 2",
                              "\"name\": \"G/B\"", "\"degree\": \"V\"", "\"name\": \"Two chords\"" })
        EXPECT_TRUE (text.contains (part)) << part << "\n" << text;

    NamedProgression read;
    ASSERT_TRUE (progressionFiles::read (file, read).wasOk());
    EXPECT_EQ (read.name, "Two chords");
    EXPECT_EQ (read.progression, cToGOverB().progression);

    // Written by hand as the smallest file may be, notes in any order, a byte-order mark first
    // and no name: named after the file; what it does not know (a colour) is left alone.
    const auto byHand = folder.file ("by hand.json");
    ASSERT_TRUE (byHand.replaceWithText (juce::String::fromUTF8 ("\xef\xbb\xbf") + R"({"format": "NuvelProgression", "version": 1, "tonic": 60,
        "colour": "blue", "chords": [{"notes": [72, 48, 67, 64], "beats": 4}, {"notes": [47, 62, 67, 74], "beats": 2, "name": "Ab"}]})"));
    ASSERT_TRUE (progressionFiles::read (byHand, read).wasOk());
    // The variable still held "Two chords" from the read before, so this also shows that a missing
    // name replaces the old one and does not leave it standing.
    EXPECT_EQ (read.name, "by hand");
    // Equal to the sample although the file lists 72 before 48 and calls its second chord "Ab":
    // the notes come back in rising order, and the label in the file does not change the chord.
    EXPECT_EQ (read.progression, cToGOverB().progression);

    // No chords, no file.
    EXPECT_EQ (progressionFiles::write (folder.file ("empty.json"), {}).getErrorMessage(), "The progression holds no chords.");
    EXPECT_FALSE (folder.file ("empty.json").exists());
}

TEST (ProgressionFiles, ADamagedOrForeignFileIsRefusedWithItsReasonAndChangesNothing)
{
    // The three helpers wrap a piece of JSON in an otherwise valid file, so a case built with them
    // differs from a readable file in one place and its reason can be pinned to that place. This
    // one supplies the format, version and tonic.
    const auto withChords = [] (const std::string& list) { return R"({ "format": "NuvelProgression", "version": 1, "tonic": 60, "chords": )" + list + " }"; };
    // Takes the fields of a single record, without braces, and makes a list of one chord from
    // them, which is why the reasons in these cases speak of chord 1.
    const auto withChord = [&] (const std::string& fields) { return withChords ("[ { " + fields + " } ]"); };
    // Each chord made here is valid by itself, so the number of chords is the only thing wrong: 0
    // and 33 lie just outside the range of 1 to 32. The comma goes before every record but the
    // first, which keeps the list valid JSON at any count.
    const auto chords = [&] (int count)
    {
        std::string list = "[";
        for (int i = 0; i < count; ++i)
            list += (i > 0 ? ", " : "") + std::string (R"({ "notes": [ 60 ], "beats": 1 })");
        return withChords (list + "]");
    };

    // The wording is compared, and so in effect is the order of the checks. Several cases have
    // more than one thing wrong: "foreign" has no tonic and no chords, yet the reason names its
    // format, and "a tonic in words" has an empty list, yet the reason names the tonic. Near the
    // end, "nested too deep" has balanced brackets, so depth alone refuses it; "huge" is a
    // readable file behind 70000 spaces, past the 65536 bytes of 64 KB; and in "not UTF-8" the
    // byte c3 opens a two-byte character that 28 cannot finish.
    const std::vector<refusedFileTests::RefusedFile> cases {
        { "truncated", R"({ "format": "NuvelProgression", "version": 1, "tonic": 60, "chords": [ { "notes": [ 48, )",
          "The file's brackets do not balance, or nest too deep." },
        { "not JSON", "C | G | Am | F", "The file is not a progression: it holds no JSON object." },
        { "a list, not an object", "[ 1, 2 ]", "The file is not a progression: it holds no JSON object." },
        { "foreign", R"({ "format": "NuvelChordSet", "version": 1, "chords": [] })",
          "The file is not a Nuvel progression: its \"format\" is not \"NuvelProgression\"." },
        { "a later version", R"({ "format": "NuvelProgression", "version": 2, "tonic": 60, "chords": [] })",
          "The progression is of version 2; this Nuvel reads version 1." },
        { "a version in words", R"({ "format": "NuvelProgression", "version": "1", "tonic": 60, "chords": [] })",
          "The progression has no whole-number \"version\"." },
        { "a name that is no text", R"({ "format": "NuvelProgression", "version": 1, "name": [], "tonic": 60, "chords": [] })",
          "The progression's \"name\" is not text." },
        { "no tonic", R"({ "format": "NuvelProgression", "version": 1, "chords": [ { "notes": [ 60 ], "beats": 4 } ] })",
          "The progression's \"tonic\" must be a whole number from 0 to 127." },
        { "a tonic in words", R"({ "format": "NuvelProgression", "version": 1, "tonic": "C4", "chords": [] })",
          "The progression's \"tonic\" must be a whole number from 0 to 127." },
        { "a tonic off the keyboard", R"({ "format": "NuvelProgression", "version": 1, "tonic": 128, "chords": [] })",
          "The progression's \"tonic\" must be a whole number from 0 to 127." },
        { "a tonic below it", R"({ "format": "NuvelProgression", "version": 1, "tonic": -1, "chords": [] })",
          "The progression's \"tonic\" must be a whole number from 0 to 127." },
        { "chords that are no list", withChords (R"({ "notes": [ 60 ], "beats": 4 })"), "The progression has no list of \"chords\"." },
        { "no chords", chords (0), "The progression has 0 chords; it holds 1 to 32." },
        { "33 chords", chords (33), "The progression has 33 chords; it holds 1 to 32." },
        { "a chord that is no record", withChords ("[ [ 60, 64, 67 ] ]"), "Chord 1 is not a record of its notes and beats." },
        { "no notes", withChord (R"("beats": 4)"), "Chord 1 has no list of \"notes\"." },
        { "notes that are no list", withChord (R"("notes": "C E G", "beats": 4)"), "Chord 1 has no list of \"notes\"." },
        { "an empty chord", withChord (R"("notes": [], "beats": 4)"), "Chord 1 has 0 notes; a chord holds 1 to 8." },
        { "more than 8 notes", withChord (R"("notes": [ 48, 50, 52, 53, 55, 57, 59, 60, 62 ], "beats": 4)"),
          "Chord 1 has 9 notes; a chord holds 1 to 8." },
        { "a note above 127", withChord (R"("notes": [ 60, 128 ], "beats": 4)"), "Chord 1: its notes must be whole numbers from 0 to 127." },
        { "a note below 0", withChord (R"("notes": [ -1, 60 ], "beats": 4)"), "Chord 1: its notes must be whole numbers from 0 to 127." },
        { "a note in words", withChord (R"("notes": [ "C4" ], "beats": 4)"), "Chord 1: its notes must be whole numbers from 0 to 127." },
        { "a fraction of a note", withChord (R"("notes": [ 60.5 ], "beats": 4)"), "Chord 1: its notes must be whole numbers from 0 to 127." },
        { "a note twice", withChord (R"("notes": [ 60, 64, 60 ], "beats": 4)"), "Chord 1 holds note 60 twice." },
        { "no beats", withChord (R"("notes": [ 60 ])"), "Chord 1: its \"beats\" must be a whole number from 1 to 16." },
        { "0 beats", withChord (R"("notes": [ 60 ], "beats": 0)"), "Chord 1: its \"beats\" must be a whole number from 1 to 16." },
        { "17 beats", withChord (R"("notes": [ 60 ], "beats": 17)"), "Chord 1: its \"beats\" must be a whole number from 1 to 16." },
        { "beats in words", withChord (R"("notes": [ 60 ], "beats": "4")"), "Chord 1: its \"beats\" must be a whole number from 1 to 16." },
        { "half a beat", withChord (R"("notes": [ 60 ], "beats": 1.5)"), "Chord 1: its \"beats\" must be a whole number from 1 to 16." },
        { "the second chord damaged", withChords (R"([ { "notes": [ 60 ], "beats": 4 }, { "notes": [ 60 ], "beats": 99 } ])"),
          "Chord 2: its \"beats\" must be a whole number from 1 to 16." },
        { "nested too deep", withChord (R"("notes": [ 60 ], "beats": 4, "more": )" + std::string (20, '[') + std::string (20, ']')),
          "The file's brackets do not balance, or nest too deep." },
        { "huge", std::string (70000, ' ') + chords (1), "The file is larger than 64 KB." },
        { "not UTF-8", withChord (R"("notes": [ 60 ], "beats": 4, "name": "C)" "\xc3\x28" R"(")"), "The file is not UTF-8 text." },
    };

    // The sample goes in as the existing content, and the callback compares both chords and name
    // with it. A reader that filled its output while parsing would be caught by the case whose
    // second chord is damaged, since the first chord there is good.
    refusedFileTests::expectEachRefused (cases, progressionFiles::read, cToGOverB(), [] (const NamedProgression& progression, const char* name)
    {
        EXPECT_EQ (progression.progression, cToGOverB().progression) << name << ": nothing of it is kept";
        EXPECT_EQ (progression.name, "Two chords") << name;
    });
}

TEST (ProgressionFiles, TheUsersFolderFollowsXdgDataHome)
{
    // The helper is given the folder function, the folder's name, a way to write one valid file
    // and the function that lists the files. An ASSERT in the lambda leaves only the lambda, not
    // the test, and compiles there because the lambda returns nothing.
    expectFolderFollowsXdgDataHome (progressionFiles::userFolder, "progressions",
                                    [] (const juce::File& file) { ASSERT_TRUE (progressionFiles::write (file, cToGOverB()).wasOk()); },
                                    progressionFiles::userFiles);
}

TEST (ProgressionState, TheProgressionTravelsWithTheProjectInBothPlugIns)
{
    const auto made = cToGOverB();

    // With the switch that plays it on, which travels too.
    NuvelProcessor nuvel { juce::File() };
    nuvel.setProgression (made.progression, made.name);
    setParameter (nuvel, "progression", 1.0f);
    NuvelChordsProcessor chords { juce::File() };
    chords.setProgression (made.progression, made.name);
    setParameter (chords, "progression", 1.0f);

    // Each saved state is loaded into both kinds of processor, which makes four paths, two of them
    // from one plug-in to the other. The element and the switch must therefore mean the same in
    // both.
    for (auto* source : std::initializer_list<PluginCore*> { &nuvel, &chords })
    {
        const auto saved = stateOf (*source);

        // A new instance starts without a progression, so what is found after the restore came
        // from the saved state.
        NuvelProcessor intoNuvel { juce::File() };
        restore (intoNuvel, saved);
        EXPECT_EQ (intoNuvel.progression(), made.progression);
        EXPECT_EQ (intoNuvel.progressionName(), "Two chords");
        EXPECT_EQ (intoNuvel.value ("progression"), 1.0f);

        NuvelChordsProcessor intoChords { juce::File() };
        restore (intoChords, saved);
        EXPECT_EQ (intoChords.progression(), made.progression);
        EXPECT_EQ (intoChords.progressionName(), "Two chords");
        EXPECT_EQ (intoChords.value ("progression"), 1.0f);

        // Saved again after the load: one progression, the controller map still last.
        const auto again = stateOf (intoChords);
        // Taken from an instance that was itself restored: a save that kept the loaded element and
        // added its own would count 2 here.
        EXPECT_EQ (elementsNamed (again, "Progression"), 1);
        const auto xml = xmlOf (again);
        EXPECT_EQ (xml->getChildElement (xml->getNumChildElements() - 1)->getTagName(), "ControllerMap");
    }

    // A project that never had a progression saves none, so its state stays as it was.
    NuvelProcessor fresh { juce::File() };
    // This state is used again at the end of the test as the project that has no progression.
    EXPECT_EQ (elementsNamed (stateOf (fresh), "Progression"), 0);
    NuvelChordsProcessor freshChords { juce::File() };
    EXPECT_EQ (elementsNamed (stateOf (freshChords), "Progression"), 0);

    // A damaged element loads none: the instance's progression goes, whole.
    struct Damage
    {
        const char* what;
        const char* attribute;
        const char* value;
        // Says where the attribute sits: on the second chord of the element, or on the element
        // itself, as the tonic does.
        bool onChord;
    };

    // In a project the notes are one attribute with spaces between the numbers, not a JSON list.
    // Each value breaks a limit that files have too: 200 is above 127, "x" and "C" are no numbers,
    // and 0 beats is below 1.
    const Damage damages[] {
        { "a note off the keyboard", "notes", "47 62 67 200", true },
        { "a note that is no number", "notes", "47 x 67", true },
        { "a chord of 0 beats", "beats", "0", true },
        { "a tonic that is no number", "tonic", "C", false },
    };

    for (const auto& damage : damages)
    {
        // The state is saved afresh for each case, so one damage does not add to the next. It
        // needs the progression still in nuvel, so the restore that empties that instance has to
        // stay after this loop.
        const auto saved = stateOf (nuvel);
        auto xml = xmlOf (saved);
        auto* element = xml->getChildByName ("Progression");
        // The pointer is used on the next line, so the test has to stop here if the element is
        // absent.
        ASSERT_NE (element, nullptr);
        (damage.onChord ? element->getChildElement (1) : element)->setAttribute (damage.attribute, damage.value);
        const auto damaged = stateOf (*xml);

        NuvelProcessor loaded { juce::File() };
        // Given a progression first, so that an empty result shows the restore cleared it. The
        // damage on a chord is in the second one only, yet the intact first chord must not be
        // loaded either.
        loaded.setProgression (made.progression, "Before");
        restore (loaded, damaged);
        EXPECT_TRUE (loaded.progression().isEmpty()) << damage.what;
        EXPECT_EQ (loaded.progressionName(), "") << damage.what;
    }

    // A project saved without one, loaded over an instance that has one, leaves it with none.
    const auto none = stateOf (fresh);
    // An absent element has to clear the progression; if it were passed over, the chords of one
    // project would turn up in the next one loaded.
    restore (nuvel, none);
    EXPECT_TRUE (nuvel.progression().isEmpty());
}

TEST (FactoryProgressions, EveryChordIsNamedAndNumberedAsItsStyleHasIt)
{
    struct Chord
    {
        const char* name;
        const char* degree;
        // Bars on the same chord are one entry. The 12-bar blues opens with C7 for 16 beats, the
        // longest a chord may last, and its entries add up as 16 + 8 + 8 + 4 + 4 + 4 + 4 = 48
        // beats, twelve bars of four.
        int beats;
    };

    struct Expected
    {
        const char* progression;
        // Compared with what isInMinor finds and also handed to numeralOf, because the same chord
        // is numbered differently in each: Bb over C is bVII in the major Backdoor progression and
        // VII in the minor Andalusian cadence.
        bool minor;
        std::vector<Chord> chords;
    };

    // Over C, in major or minor as the tonic chord says. A root off the key's scale takes its
    // flat or sharp (bVII, #iv); minor is numbered in the natural minor, so its subtonic is VII,
    // its submediant VI and its leading tone vii. The bass of a slash chord is left out of the
    // numeral. Names spell the black keys C#, Eb, F#, Ab and Bb, whatever the key.
    const Expected expected[] {
        { "Pop I-V-vi-IV", false, { { "C", "I", 4 }, { "G", "V", 4 }, { "Am", "vi", 4 }, { "F", "IV", 4 } } },
        { "Pop vi-IV-I-V", false, { { "Am", "vi", 4 }, { "F", "IV", 4 }, { "C", "I", 4 }, { "G", "V", 4 } } },
        { "Doo-wop I-vi-IV-V", false, { { "C", "I", 4 }, { "Am", "vi", 4 }, { "F", "IV", 4 }, { "G", "V", 4 } } },
        { "Fifties turnaround I-vi-ii-V7", false, { { "C", "I", 2 }, { "Am", "vi", 2 }, { "Dm", "ii", 2 }, { "G7", "V7", 2 } } },
        { "Rock and roll I-IV-V-IV", false, { { "C", "I", 4 }, { "F", "IV", 4 }, { "G", "V", 4 }, { "F", "IV", 4 } } },
        { "Canon I-V-vi-iii-IV-I-IV-V", false,
          { { "C", "I", 2 }, { "G", "V", 2 }, { "Am", "vi", 2 }, { "Em", "iii", 2 }, { "F", "IV", 2 }, { "C", "I", 2 }, { "F", "IV", 2 }, { "G", "V", 2 } } },
        { "Royal road IV-V-iii-vi", false, { { "Fmaj7", "IVmaj7", 4 }, { "G7", "V7", 4 }, { "Em7", "iii7", 4 }, { "Am", "vi", 4 } } },
        { "Deceptive cadence I-IV-V7-vi", false, { { "C", "I", 4 }, { "F", "IV", 4 }, { "G7", "V7", 4 }, { "Am", "vi", 4 } } },
        { "Plagal cadence I-IV-iv-I", false, { { "C", "I", 4 }, { "F", "IV", 4 }, { "Fm", "iv", 4 }, { "C", "I", 4 } } },
        { "Aeolian cadence bVI-bVII-I", false, { { "Ab", "bVI", 4 }, { "Bb", "bVII", 4 }, { "C", "I", 8 } } },
        { "Descending bass I-V-vi-I-IV-I-ii7-V7", false,
          { { "C", "I", 4 }, { "G/B", "V", 4 }, { "Am", "vi", 4 }, { "C/G", "I", 4 }, { "F", "IV", 4 }, { "C/E", "I", 4 }, { "Dm7", "ii7", 4 }, { "G7", "V7", 4 } } },
        { "Circle of fifths I-IV-vii-iii-vi-ii-V", false,
          { { "Cmaj7", "Imaj7", 4 }, { "Fmaj7", "IVmaj7", 4 }, { "Bm7b5", "vii\xc3\xb8" "7", 4 }, { "Em7", "iii7", 4 }, { "Am7", "vi7", 4 },
            { "Dm7", "ii7", 4 }, { "G7", "V7", 4 } } },
        { "Ragtime III7-VI7-II7-V7-I", false, { { "E7", "III7", 4 }, { "A7", "VI7", 4 }, { "D7", "II7", 4 }, { "G7", "V7", 4 }, { "C", "I", 4 } } },
        { "Gospel turnaround I-I7-IV-#iv\xc2\xb0" "7-I-VI7-ii7-V7", false,
          { { "C", "I", 2 }, { "C7/E", "I7", 2 }, { "F", "IV", 2 }, { "F#dim7", "#iv\xc2\xb0" "7", 2 }, { "C/G", "I", 2 }, { "A7", "VI7", 2 },
            { "Dm7", "ii7", 2 }, { "G7", "V7", 2 } } },
        { "Jazz ii-V-I in major", false, { { "Dm7", "ii7", 4 }, { "G7", "V7", 4 }, { "Cmaj7", "Imaj7", 8 } } },
        { "Jazz ii-V-i in minor", true, { { "Dm7b5", "ii\xc3\xb8" "7", 4 }, { "G7b9", "V7b9", 4 }, { "Cm6", "i6", 8 } } },
        { "Tritone substitution ii-bII7-I", false, { { "Dm7", "ii7", 4 }, { "C#7", "bII7", 4 }, { "Cmaj7", "Imaj7", 8 } } },
        { "Backdoor iv7-bVII7-I", false, { { "Fm7", "iv7", 4 }, { "Bb7", "bVII7", 4 }, { "Cmaj7", "Imaj7", 8 } } },
        { "Bossa ii9-V13-Imaj9", false, { { "Dm9", "ii9", 4 }, { "G13", "V13", 4 }, { "Cmaj9", "Imaj9", 8 } } },
        { "Rhythm changes A I-VI7-ii7-V7", false,
          { { "C6", "I6", 2 }, { "A7", "VI7", 2 }, { "Dm7", "ii7", 2 }, { "G7", "V7", 2 }, { "C6", "I6", 2 }, { "A7", "VI7", 2 }, { "Dm7", "ii7", 2 },
            { "G7", "V7", 2 }, { "C6", "I6", 2 }, { "C7", "I7", 2 }, { "F", "IV", 2 }, { "Fm", "iv", 2 }, { "C6", "I6", 2 }, { "G7", "V7", 2 },
            { "C6", "I6", 4 } } },
        { "12-bar blues I7-IV7-V7", false,
          { { "C7", "I7", 16 }, { "F7", "IV7", 8 }, { "C7", "I7", 8 }, { "G7", "V7", 4 }, { "F7", "IV7", 4 }, { "C7", "I7", 4 }, { "G7", "V7", 4 } } },
        { "Minor blues i7-iv7-VI7-V7", true,
          { { "Cm7", "i7", 16 }, { "Fm7", "iv7", 8 }, { "Cm7", "i7", 8 }, { "Ab7", "VI7", 4 }, { "G7", "V7", 4 }, { "Cm7", "i7", 4 }, { "G7", "V7", 4 } } },
        { "Andalusian cadence i-VII-VI-V", true, { { "Cm", "i", 4 }, { "Bb", "VII", 4 }, { "Ab", "VI", 4 }, { "G", "V", 4 } } },
        { "Minor epic i-VI-III-VII", true, { { "Cm", "i", 4 }, { "Ab", "VI", 4 }, { "Eb", "III", 4 }, { "Bb", "VII", 4 } } },
        { "Line clich\xc3\xa9 i-imaj7-i7-i6", true, { { "Cm", "i", 4 }, { "Cm(maj7)", "imaj7", 4 }, { "Cm7", "i7", 4 }, { "Cm6", "i6", 4 } } },
        { "Neapolitan cadence i-bII6-V7-i", true, { { "Cm", "i", 4 }, { "C#/F", "bII", 4 }, { "G7", "V7", 4 }, { "Cm", "i", 4 } } },
        { "Dorian vamp i7-IV7", true, { { "Cm7", "i7", 4 }, { "F7", "IV7", 4 } } },
        { "Mixolydian vamp I-bVII-IV", false, { { "C", "I", 4 }, { "Bb", "bVII", 2 }, { "F", "IV", 2 } } },
        { "Phrygian vamp i-bII", true, { { "Cm", "i", 4 }, { "C#", "bII", 4 } } },
    };

    const auto& factory = factoryProgressions();
    // The two lists are matched by position, so a progression added to the factory list needs its
    // row at the same place here. The test stops on a difference in size because the loop indexes
    // both with one counter.
    ASSERT_EQ (factory.size(), std::size (expected));
    TemporaryFolder folder;

    for (size_t i = 0; i < factory.size(); ++i)
    {
        const auto& progression = factory[i].progression;
        const auto& wanted = expected[i];
        // Some names carry a degree sign or an accented letter as UTF-8 bytes; juce::String takes
        // a plain char pointer as ASCII, so the conversion has to be asked for.
        EXPECT_EQ (factory[i].name, juce::String::fromUTF8 (wanted.progression));
        EXPECT_EQ (progression.tonic, 60) << wanted.progression;
        // The first chord does not settle this: the major ii-V-I opens on Dm7 and still has to
        // come out as major.
        EXPECT_EQ (nuvel::isInMinor (progression), wanted.minor) << wanted.progression;
        // The loop below indexes the expected chords by this count, so a difference must end the
        // test before it reads past them.
        ASSERT_EQ (progression.count, (int) wanted.chords.size()) << wanted.progression;

        for (int c = 0; c < progression.count; ++c)
        {
            const auto& chord = progression.chords[(size_t) c];
            const auto& expectedChord = wanted.chords[(size_t) c];
            // The name depends on the chord's notes alone, while the numeral below also needs the
            // tonic and the mode. In the Neapolitan cadence C#/F is named with its bass, yet
            // numbered bII from its root, a semitone above the tonic. Messages count chords from
            // 1.
            EXPECT_EQ (nuvel::chordName (chord.chord), expectedChord.name) << wanted.progression << ", chord " << c + 1;
            EXPECT_EQ (nuvel::numeralOf (chord.chord, progression.tonic, wanted.minor), expectedChord.degree) << wanted.progression << ", chord " << c + 1;
            EXPECT_EQ (chord.beats, expectedChord.beats) << wanted.progression << ", chord " << c + 1;

            // Voiced over a bass of its own, an octave or more below the tonic, the rest above it.
            EXPECT_LE (chord.chord.notes[0], 54) << wanted.progression << ", chord " << c + 1;
            // A strict comparison, so the bass may not be doubled at the same pitch by the note
            // above it.
            EXPECT_LT (chord.chord.notes[0], chord.chord.notes[1]) << wanted.progression << ", chord " << c + 1;
        }

        // Each is a file a user may keep.
        const auto file = folder.file (juce::String ((int) i) + ".json");
        NamedProgression read;
        ASSERT_TRUE (progressionFiles::write (file, factory[i]).wasOk());
        // Reading back also holds the built-in progressions to the limits of a file, since one
        // with more than 32 chords, more than 8 notes in a chord or a chord longer than 16 beats
        // would be refused here.
        ASSERT_TRUE (progressionFiles::read (file, read).wasOk()) << wanted.progression;
        EXPECT_EQ (read.progression, progression) << wanted.progression;
        EXPECT_EQ (read.name, factory[i].name);
    }
}
