/*
 * Checks chord sets along the routes by which they reach a plug-in: JSON files on disk, the
 * built-in factory list and the saved state of a project. The small set from minorColours is what
 * the file and state tests store, and also what they compare the result with. The two routes
 * answer damage differently, and both answers are fixed here: a refused file leaves the set it was
 * read into untouched, while a damaged set inside a project leaves the processor with an empty
 * one. The factory test instead compares each built-in set with a table of keys and chord names.
 */
#include "ControllerMapTestSupport.h"
#include "RefusedFileTestSupport.h"
#include "StateTestSupport.h"
#include "TestParameters.h"
#include "UserFolderTestSupport.h"
#include "chords/ChordSetFile.h"
#include "chords/FactoryChordSets.h"
#include "performer/Harmony.h"
#include "plugins/NuvelChordsProcessor.h"
#include "plugins/NuvelProcessor.h"

#include <gtest/gtest.h>

// Chord sets as files and in projects: what a file holds comes back whole, a damaged or foreign
// file is refused with its reason and changes nothing, and the factory sets name their chords.

namespace
{
using controllerTests::TemporaryFolder;
using stateTests::restore;
using stateTests::stateOf;
using stateTests::xmlOf;

// The notes stay in the order given, unsorted, with count serving as the next free slot. Callers
// list them rising, as the reader is expected to return them: a file holding 63, 48, 70, 67, 74 is
// compared with 48, 63, 67, 70, 74.
nuvel::LearnedChord chordOf (std::initializer_list<int> notes)
{
    nuvel::LearnedChord chord;
    for (const auto note : notes)
        chord.notes[(size_t) chord.count++] = (uint8_t) note;
    return chord;
}

// Key 57 holds A, E, G, B, C from note 45 up, which is named Am9; key 64 holds E, G sharp, D, F
// from note 40 up, an E7b9 without its fifth. The file test searches for those names, so a changed
// note here needs its expected text changed too. Each call builds a new set, so a comparison never
// meets one that a test has altered.
NamedChordSet minorColours()
{
    NamedChordSet set { "Two chords", {} };
    set.chords.keys[57] = chordOf ({ 45, 52, 55, 59, 60 });
    set.chords.keys[64] = chordOf ({ 40, 56, 62, 65 });
    return set;
}
} // namespace

TEST (ChordSetFiles, AFileHoldsTheSetAsVoicedAndReadsBackWhole)
{
    TemporaryFolder folder;
    const auto file = folder.file ("colours.json");
    ASSERT_TRUE (chordSetFiles::write (file, minorColours()).wasOk());

    // Readable: the format, the version, and each chord's key, notes and name.
    const auto text = file.loadFileAsString();
    // The set supplies keys and notes but no chord names, so the names found here must be worked
    // out from the notes. The searches include the space after each colon, so they hold the writer
    // to that spacing as well.
    EXPECT_TRUE (text.contains ("\"format\": \"NuvelChordSet\"")) << text;
    EXPECT_TRUE (text.contains ("\"key\": 57")) << text;
    EXPECT_TRUE (text.contains ("\"name\": \"Am9\"")) << text;
    EXPECT_TRUE (text.contains ("\"name\": \"E7b9\"")) << text;

    NamedChordSet read;
    ASSERT_TRUE (chordSetFiles::read (file, read).wasOk());
    EXPECT_EQ (read.name, "Two chords");
    EXPECT_EQ (read.chords, minorColours().chords);

    // Written by hand, in any order of notes, a byte-order mark first and no name: named after the file.
    const auto byHand = folder.file ("by hand.json");
    ASSERT_TRUE (byHand.replaceWithText (juce::String::fromUTF8 ("\xef\xbb\xbf") + R"({ "format": "NuvelChordSet", "version": 1,
        "chords": [ { "key": 60, "notes": [ 63, 48, 70, 67, 74 ] } ] })"));
    // The variable still holds the first file's set, so the name below also shows that a file
    // without one replaces the old name instead of keeping it.
    ASSERT_TRUE (chordSetFiles::read (byHand, read).wasOk());
    EXPECT_EQ (read.name, "by hand");
    EXPECT_EQ (read.chords.keys[60], chordOf ({ 48, 63, 67, 70, 74 }));
}

TEST (ChordSetFiles, ADamagedOrForeignFileIsRefusedWithItsReasonAndChangesNothing)
{
    // Wraps a list in an otherwise valid header, so that the list is the only thing left to
    // refuse.
    const auto chords = [] (const std::string& list) { return R"({ "format": "NuvelChordSet", "version": 1, "chords": )" + list + " }"; };
    std::string manyChords = "[";
    // One entry more than the 128 keys. All of them use key 60, so the expected reason also
    // requires the number of chords to be checked before repeated keys; otherwise chord 2 would be
    // refused first.
    for (int key = 0; key < 129; ++key)
        manyChords += (key > 0 ? ", " : "") + std::string (R"({ "key": 60, "notes": [ 60 ] })");
    manyChords += "]";

    // Reasons are compared word for word, and chords are counted from 1 in them, so the second use
    // of key 60 is reported as chord 2. The huge case puts 70000 spaces, more than the 65536 bytes
    // of 64 KB, before a valid set, so its size alone is at fault.
    const std::vector<refusedFileTests::RefusedFile> cases {
        { "truncated", R"({ "format": "NuvelChordSet", "version": 1, "chords": [ { "key": 60, "notes": [ 48, )",
          "The file's brackets do not balance, or nest too deep." },
        { "not JSON", "chords: C F G", "The file is not a chord set: it holds no JSON object." },
        { "foreign", R"({ "format": "BrenicInstrumentsController", "version": 1 })",
          "The file is not a Nuvel chord set: its \"format\" is not \"NuvelChordSet\"." },
        { "a later version", R"({ "format": "NuvelChordSet", "version": 2, "chords": [] })",
          "The chord set is of version 2; this Nuvel reads version 1." },
        { "a version in words", R"({ "format": "NuvelChordSet", "version": "one", "chords": [] })",
          "The chord set has no whole-number \"version\"." },
        { "no chords", R"({ "format": "NuvelChordSet", "version": 1, "chords": { "key": 60 } })",
          "The chord set has no list of \"chords\"." },
        { "a name that is no text", R"({ "format": "NuvelChordSet", "version": 1, "name": 7, "chords": [] })",
          "The chord set's \"name\" is not text." },
        { "a chord that is no record", chords ("[ 60 ]"), "Chord 1 is not a record of a key and its notes." },
        { "a key in words", chords (R"([ { "key": "C4", "notes": [ 60 ] } ])"),
          "Chord 1: its \"key\" must be a whole number from 0 to 127." },
        { "a key off the keyboard", chords (R"([ { "key": 128, "notes": [ 60 ] } ])"),
          "Chord 1: its \"key\" must be a whole number from 0 to 127." },
        { "a key twice", chords (R"([ { "key": 60, "notes": [ 60 ] }, { "key": 60, "notes": [ 62 ] } ])"),
          "Chord 2: key 60 holds a chord already." },
        { "no notes", chords (R"([ { "key": 60 } ])"), "Chord 1 has no list of \"notes\"." },
        { "an empty chord", chords (R"([ { "key": 60, "notes": [] } ])"), "Chord 1 has 0 notes; a chord holds 1 to 8." },
        { "too many notes", chords (R"([ { "key": 60, "notes": [ 48, 50, 52, 53, 55, 57, 59, 60, 62 ] } ])"),
          "Chord 1 has 9 notes; a chord holds 1 to 8." },
        { "a note off the keyboard", chords (R"([ { "key": 60, "notes": [ 60, 128 ] } ])"),
          "Chord 1: its notes must be whole numbers from 0 to 127." },
        { "a note below it", chords (R"([ { "key": 60, "notes": [ -1, 60 ] } ])"),
          "Chord 1: its notes must be whole numbers from 0 to 127." },
        { "a fraction of a note", chords (R"([ { "key": 60, "notes": [ 60.5 ] } ])"),
          "Chord 1: its notes must be whole numbers from 0 to 127." },
        { "a note twice", chords (R"([ { "key": 60, "notes": [ 60, 64, 60 ] } ])"), "Chord 1 holds note 60 twice." },
        { "more chords than keys", chords (manyChords), "The chord set holds more than 128 chords." },
        { "nested too deep", std::string (40, '['), "The file's brackets do not balance, or nest too deep." },
        { "huge", std::string (70000, ' ') + chords ("[]"), "The file is larger than 64 KB." },
        { "not UTF-8", chords ("[]") + "\xff\xfe", "The file is not UTF-8 text." },
    };

    // Each file is read into a filled set, since an empty one could not show whether a refusal had
    // cleared it.
    refusedFileTests::expectEachRefused (cases, chordSetFiles::read, minorColours(), [] (const NamedChordSet& set, const char* name)
    {
        EXPECT_EQ (set.chords, minorColours().chords) << name << ": nothing of it is kept";
        EXPECT_EQ (set.name, "Two chords") << name;
    });
}

TEST (ChordSetFiles, TheUsersFolderFollowsXdgDataHome)
{
    // The helper writes b.json before a.json and adds a text file, so userFiles has to sort by
    // name and leave out other extensions. An ASSERT inside the lambda ends only the lambda, not
    // the test.
    expectFolderFollowsXdgDataHome (chordSetFiles::userFolder, "chord-sets",
                                    [] (const juce::File& file) { ASSERT_TRUE (chordSetFiles::write (file, minorColours()).wasOk()); },
                                    chordSetFiles::userFiles);
}

TEST (ChordSetFiles, TheFactorySetsNameTheirChordsByTheirUse)
{
    struct Expected
    {
        const char* set;
        std::vector<std::pair<int, const char*>> chords; // key, name
    };

    const Expected expected[] {
        { "Sevenths and ninths in C",
          { { 60, "Cmaj7" }, { 62, "Dm7" }, { 64, "Em7" }, { 65, "Fmaj7" }, { 67, "G7" }, { 69, "Am7" }, { 71, "Bm7b5" },
            { 48, "Cmaj9" }, { 50, "Dm9" }, { 52, "Em11" }, { 53, "Fmaj9" }, { 55, "G9" }, { 57, "Am9" }, { 59, "Bm7b5" } } },
        { "A minor colours",
          { { 57, "Am9" }, { 59, "Bm7b5" }, { 60, "Cmaj7" }, { 62, "Dm9" }, { 64, "E7b9" }, { 65, "Fmaj7#11" }, { 67, "G13" },
            { 69, "Am(add9)" } } },
        { "Chords over a pedal C",
          { { 60, "C" }, { 62, "D7/C" }, { 64, "Cmaj7" }, { 65, "F/C" }, { 67, "Bb/C" }, { 69, "Ab/C" }, { 71, "Fm/C" } } },
        { "Open and suspended",
          { { 60, "C5" }, { 62, "Dsus2" }, { 64, "Esus4" }, { 65, "Fsus2" }, { 67, "G7sus4" }, { 69, "Asus4" } } },
    };

    const auto& factory = factoryChordSets();
    // Sets are matched by position, so their order counts, and a difference in size must stop the
    // test before the loop indexes past the shorter list.
    ASSERT_EQ (factory.size(), std::size (expected));

    for (size_t i = 0; i < factory.size(); ++i)
    {
        EXPECT_EQ (factory[i].name, expected[i].set);
        // Counting the filled keys catches a chord the table does not mention, which the loop over
        // the table would pass by. The first set, for example, must hold exactly 14.
        int held = 0;
        for (const auto& chord : factory[i].chords.keys)
            held += chord.count > 0 ? 1 : 0;
        EXPECT_EQ (held, (int) expected[i].chords.size()) << expected[i].set;

        for (const auto& [key, name] : expected[i].chords)
            EXPECT_EQ (nuvel::chordName (factory[i].chords.keys[(size_t) key]), name) << expected[i].set << ", key " << key;
    }
}

TEST (ChordSetState, TheSetTravelsWithTheProjectInBothPlugIns)
{
    const auto set = minorColours();

    // The braces are needed: with round brackets this line would declare a function instead of a
    // processor.
    NuvelProcessor nuvel { juce::File() };
    nuvel.setChordSet (set.chords, set.name);
    NuvelChordsProcessor chords { juce::File() };
    chords.setChordSet (set.chords, set.name);

    // The element type is spelled out because the two pointers differ in type and meet only in
    // their base class. Each source is loaded into both plug-ins, which makes four transfers.
    for (auto* source : std::initializer_list<PluginCore*> { &nuvel, &chords })
    {
        const auto saved = stateOf (*source);

        // New for each source, so a set left by the previous pass cannot make the comparison
        // succeed.
        NuvelProcessor intoNuvel { juce::File() };
        restore (intoNuvel, saved);
        EXPECT_EQ (intoNuvel.chordSet(), set.chords);
        EXPECT_EQ (intoNuvel.chordSetName(), "Two chords");

        NuvelChordsProcessor intoChords { juce::File() };
        restore (intoChords, saved);
        EXPECT_EQ (intoChords.chordSet(), set.chords);

        // Saved again after the load: one chord set, the controller map still last.
        const auto xml = xmlOf (stateOf (intoNuvel));
        ASSERT_NE (xml, nullptr);
        // A load that kept the old element and a save that added another would show up here as
        // two.
        int sets = 0;
        for (const auto* child : xml->getChildIterator())
            sets += child->hasTagName ("ChordSet") ? 1 : 0;
        EXPECT_EQ (sets, 1);
        EXPECT_EQ (xml->getChildElement (xml->getNumChildElements() - 1)->getTagName(), "ControllerMap");
    }

    // A project that never learned a chord keeps no chord set, and one from before chord sets,
    // or with a damaged one, loads with an empty set.
    NuvelProcessor fresh { juce::File() };
    EXPECT_FALSE (stateOf (fresh).toString().contains ("ChordSet"));

    const auto saved = stateOf (nuvel);
    auto xml = xmlOf (saved);
    ASSERT_NE (xml, nullptr);
    // The x makes the first chord's note list unreadable, while the rest of the state stays as it
    // was saved.
    xml->getChildByName ("ChordSet")->getChildElement (0)->setAttribute ("notes", "45 52 x");
    restore (nuvel, stateOf (*xml));
    // The processor still held the good set before this load, so an empty one shows that the
    // damaged state cleared it, name included, and did not just fail to replace it.
    EXPECT_TRUE (nuvel.chordSet().isEmpty());
    EXPECT_EQ (nuvel.chordSetName(), "");
}
