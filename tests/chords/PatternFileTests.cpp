/*
 * Tests that a pattern survives being written as a JSON file and being saved in a plug-in's
 * project state, and that bad input is refused. The helpers supply two fixed patterns, one that
 * takes the fields to their limits and a small one used to tell a kept value from a reset one.
 * File tests write text, read it back and compare whole patterns; state tests save from one
 * processor and load into another. The two paths fail differently: a refused file leaves the
 * caller's pattern as it was, while a damaged project pattern gives way to the default.
 */
#include "ControllerMapTestSupport.h"
#include "RefusedFileTestSupport.h"
#include "StateTestSupport.h"
#include "TestParameters.h"
#include "UserFolderTestSupport.h"
#include "chords/FactoryPatterns.h"
#include "chords/PatternFile.h"
#include "plugins/NuvelChordsProcessor.h"
#include "plugins/NuvelProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

// Patterns as files and in projects: what a file or a project holds comes back whole, every field
// and every rate; the text is one a user can read and write; a damaged or foreign file is refused
// with its reason and changes nothing; the factory patterns are what their names say.

namespace
{
using controllerTests::TemporaryFolder;
using stateTests::restore;
using stateTests::stateOf;
using stateTests::xmlOf;
using nuvel::Pattern;
using nuvel::PatternStep;
using Rate = Pattern::Rate;

/** 32 steps that between them take every value of every field at its limits: hits, rests and ties
    (the rests and ties keeping the fields of the hits they were), 0 to 16 notes up to index 32;
    a name with quotes, markup and letters beyond ASCII. */
NamedPattern everyField()
{
    // The lists are cycled by step number. Their lengths of 5, 6, 7 and 3 differ, so the fields
    // drift against one another instead of repeating as one fixed set. Velocity and gate must keep
    // both their limits here, 1 and 200, 0.05 and 1, or the limits go untested.
    constexpr int octaves[] { -2, -1, 0, 1, 2 };
    constexpr int velocities[] { 1, 200, 100, 64, 127, 150 };
    constexpr float gates[] { 0.05f, 1.0f, 0.5f, 0.333f, 0.7f, 0.125f, 0.999f };
    constexpr PatternStep::Strum strums[] { PatternStep::Strum::none, PatternStep::Strum::up, PatternStep::Strum::down };

    // The bytes are UTF-8, so they have to go through fromUTF8; juce::String takes plain char text
    // as ASCII. The quotes need escaping in JSON, and the angle bracket and ampersand in XML.
    NamedPattern named { juce::String::fromUTF8 ("Every field: \"tr\xc3\xa8s\" <b> & \xe2\x99\xaa"), {} };
    auto& pattern = named.pattern;
    pattern.rate = Rate::dottedSixteenth;
    pattern.swing = 75;
    pattern.start = Pattern::Start::bar;
    pattern.length = Pattern::maxSteps;

    for (int i = 0; i < Pattern::maxSteps; ++i)
    {
        auto& step = pattern.steps[(size_t) i];
        // Steps 0 to 2 are hits, 3 is a rest, 4 a tie, and 5 starts over. Rests and ties get the
        // fields below as well, so a writer that dropped them would fail the comparison.
        step.kind = i % 5 == 3 ? PatternStep::Kind::rest : i % 5 == 4 ? PatternStep::Kind::tie : PatternStep::Kind::hit;
        // Runs from 0 to 16: step 16 has 16 notes, step 17 has 0 again. A count of 0 means the
        // whole chord.
        step.count = i % (PatternStep::maxNotes + 1);
        // 3 and 32 share no factor, so 16 notes spaced 3 apart never meet, and no step holds an
        // index twice, which the reader would refuse. The + 1 makes the range 1 to 32: step 31
        // begins at note 32, and its second note wraps to (31 + 3) % 32 + 1 = 3.
        for (int k = 0; k < step.count; ++k)
            step.notes[(size_t) k] = (uint8_t) ((i + 3 * k) % 32 + 1);
        step.octave = octaves[i % 5];
        step.velocity = velocities[i % 6];
        step.gate = gates[i % 7];
        step.strum = strums[i % 3];
        step.ratchet = i % 4 + 1;
    }

    return named;
}

/** A pattern of one default step and some other value, to see that a refusal keeps it. */
NamedPattern offbeats()
{
    // Differs from Pattern {} in rate, length and first step, so a reader that reset its output
    // instead of leaving it alone would be caught.
    NamedPattern named { "Offbeats", {} };
    named.pattern.rate = Rate::eighth;
    named.pattern.length = 2;
    named.pattern.steps[0].kind = PatternStep::Kind::rest;
    return named;
}

NamedPattern readBack (const juce::File& file)
{
    NamedPattern read;
    // EXPECT, because ASSERT returns without a value and does not compile in a function that
    // returns one. After a failed read the caller still gets a pattern, and its own comparison
    // then runs on that.
    EXPECT_TRUE (patternFiles::read (file, read).wasOk()) << file.getFileName();
    return read;
}

/** The steps as a rhythm: x a hit, . a rest, - a tie. */
std::string rhythmOf (const Pattern& pattern)
{
    // The kind's number picks the character, so this relies on hit, rest and tie being 0, 1 and 2
    // in that order. Steps past the length are left out.
    std::string rhythm;
    for (int i = 0; i < pattern.length; ++i)
        rhythm += "x.-"[(size_t) pattern.steps[(size_t) i].kind];
    return rhythm;
}
} // namespace

TEST (PatternFiles, AFileHoldsEveryFieldAndEveryRateAndReadsBackWhole)
{
    TemporaryFolder folder;
    const auto file = folder.file ("every field.json");
    ASSERT_TRUE (patternFiles::write (file, everyField()).wasOk());
    EXPECT_EQ (readBack (file), everyField());

    // Every rate, by the text the file gives it.
    const std::pair<Rate, const char*> rates[] {
        { Rate::quarter, "1/4" }, { Rate::eighth, "1/8" }, { Rate::eighthTriplet, "1/8T" }, { Rate::sixteenth, "1/16" },
        { Rate::sixteenthTriplet, "1/16T" }, { Rate::thirtySecond, "1/32" }, { Rate::dottedEighth, "1/8." }, { Rate::dottedSixteenth, "1/16." },
    };
    for (const auto& [rate, text] : rates)
    {
        auto pattern = everyField();
        pattern.pattern.rate = rate;
        ASSERT_TRUE (patternFiles::write (file, pattern).wasOk());
        // The closing quote is part of the search, so 1/8 is not found in a file that says 1/8T or
        // 1/8 with a dot.
        EXPECT_TRUE (file.loadFileAsString().contains ("\"rate\": \"" + juce::String (text) + "\",")) << text;
        EXPECT_EQ (readBack (file), pattern) << text;

        // And as the project keeps it, through its XML.
        NamedPattern restored;
        // The trip through XML text turns the tree's numbers into strings, so fromState has to
        // parse them and cannot lean on the types that toState stored.
        const auto element = juce::ValueTree::fromXml (patternFiles::toState (pattern).toXmlString());
        ASSERT_TRUE (patternFiles::fromState (element, restored).wasOk()) << text;
        EXPECT_EQ (restored, pattern) << text;
    }
}

TEST (PatternFiles, TheTextIsOneFieldALineOneStepALineWithoutTheDefaults)
{
    NamedPattern pattern { "Example", {} };
    pattern.pattern.length = 4;
    auto& steps = pattern.pattern.steps;
    steps[0].velocity = 110;
    steps[1].kind = PatternStep::Kind::rest;
    steps[2].notes = { 1, 3 };
    // The notes array has a fixed size, and count says how many entries apply. Left at 0, the step
    // would play the whole chord despite the notes set above.
    steps[2].count = 2;
    steps[2].octave = 1;
    steps[2].strum = PatternStep::Strum::down;
    steps[2].ratchet = 2;
    steps[3].kind = PatternStep::Kind::tie;
    steps[3].gate = 0.05f;

    // The header fields are written even at their defaults (1/16, 50, chord), but a step leaves
    // its defaults out: the tie shows its gate because 0.05 is not the default 0.5. A hit names
    // its notes even when they are the default chord. The text is compared exactly, so a change of
    // spacing, field order or number format fails here.
    EXPECT_EQ (patternFiles::fileText (pattern), "{\n"
                                                 "  \"format\": \"NuvelPattern\",\n"
                                                 "  \"version\": 1,\n"
                                                 "  \"name\": \"Example\",\n"
                                                 "  \"rate\": \"1/16\",\n"
                                                 "  \"swing\": 50,\n"
                                                 "  \"start\": \"chord\",\n"
                                                 "  \"steps\": [\n"
                                                 "    {\"notes\": \"chord\", \"velocity\": 110},\n"
                                                 "    {\"rest\": true},\n"
                                                 "    {\"notes\": [1, 3], \"octave\": 1, \"strum\": \"down\", \"ratchet\": 2},\n"
                                                 "    {\"tie\": true, \"gate\": 0.05}\n"
                                                 "  ]\n"
                                                 "}\n");

    // The same pattern as a user writes it, every default spelt out, and the steps past its
    // length are the default step.
    TemporaryFolder folder;
    const auto byHand = folder.file ("by hand.json");
    ASSERT_TRUE (byHand.replaceWithText (R"({"format": "NuvelPattern", "version": 1, "name": "Example", "rate": "1/16", "swing": 50,
        "start": "chord", "steps": [{"notes": "chord", "velocity": 110, "gate": 0.5}, {"rest": true},
        {"notes": [1, 3], "octave": 1, "strum": "down", "ratchet": 2}, {"tie": true, "gate": 0.05}]})"));
    EXPECT_EQ (readBack (byHand), pattern);
}

TEST (PatternFiles, AFileWrittenByHandMayLeaveOutDefaultsAndSpellRatesAsMusiciansDo)
{
    TemporaryFolder folder;

    // A byte-order mark, no name, one step of nothing but defaults: the default pattern, named
    // after the file.
    const auto least = folder.file ("least.json");
    // fromUTF8 turns the three bytes into the mark, and writing the file as UTF-8 puts them back
    // at its very start. The single empty step also pins the defaults: a length of 1, and a hit on
    // the whole chord.
    ASSERT_TRUE (least.replaceWithText (juce::String::fromUTF8 ("\xef\xbb\xbf") + R"({ "format": "NuvelPattern", "version": 1, "steps": [ {} ] })"));
    EXPECT_EQ (readBack (least), (NamedPattern { "least", {} }));

    // Keywords in any case; a whole-number gate.
    const auto keywords = folder.file ("keywords.json");
    // The spaces around the name are trimmed, and the gate may be a JSON integer.
    ASSERT_TRUE (keywords.replaceWithText (R"({ "format": "NuvelPattern", "version": 1, "name": "  Keywords ", "start": "Bar",
        "steps": [ { "notes": "CHORD", "strum": "Up", "gate": 1 } ] })"));
    NamedPattern expected { "Keywords", {} };
    expected.pattern.start = Pattern::Start::bar;
    expected.pattern.steps[0].strum = PatternStep::Strum::up;
    expected.pattern.steps[0].gate = 1.0f;
    EXPECT_EQ (readBack (keywords), expected);

    // Case and spaces do not matter, and dotted may stand before or after the fraction. Triplet
    // may only follow it: the refusal test below expects triplet 1/8 to fail.
    const std::pair<const char*, Rate> spellings[] {
        { "1/8 triplet", Rate::eighthTriplet }, { "1/16 Triplet", Rate::sixteenthTriplet }, { "1/8t", Rate::eighthTriplet },
        { "1 / 4", Rate::quarter },          { "dotted 1/8", Rate::dottedEighth },       { "1/16 dotted", Rate::dottedSixteenth },
        { " 1/32 ", Rate::thirtySecond },
    };
    for (const auto& [text, rate] : spellings)
    {
        const auto file = folder.file ("rate.json");
        ASSERT_TRUE (file.replaceWithText (R"({ "format": "NuvelPattern", "version": 1, "rate": ")" + juce::String (text) + R"(", "steps": [ {} ] })"));
        EXPECT_EQ (readBack (file).pattern.rate, rate) << text;
    }
}

TEST (PatternFiles, ADamagedOrForeignFileIsRefusedWithItsReasonAndChangesNothing)
{
    // Each builder wraps the one before, so a case states just what is wrong: step with a ratchet
    // of 5 becomes a file with the right format and version and a list of that one record. The
    // rest has to be valid, or another check could refuse the file first with a different reason.
    const auto fields = [] (const std::string& more) { return R"({ "format": "NuvelPattern", "version": 1, )" + more + " }"; };
    const auto steps = [&fields] (const std::string& list) { return fields (R"("steps": )" + list); };
    const auto step = [&steps] (const std::string& record) { return steps ("[ " + record + " ]"); };
    const auto stepsOf = [&steps] (int count)
    {
        std::string list = "[";
        for (int i = 0; i < count; ++i)
            list += i > 0 ? ", {}" : "{}";
        return steps (list + "]");
    };

    // Reasons that several cases expect are held once. They spell out the limits, so moving a
    // limit means changing the message here as well as the cases just outside it.
    const juce::String rateReason { R"(The pattern's "rate" must be "1/4", "1/8", "1/8T", "1/16", "1/16T", "1/32", "1/8." or "1/16.".)" };
    const juce::String swingReason { R"(The pattern's "swing" must be a whole number from 50 to 75.)" };
    const juce::String notesReason { R"(Step 1: its "notes" must be "chord" or a list of chord tones.)" };
    const juce::String indexReason { "Step 1: its notes must be whole numbers from 1 to 32." };
    const juce::String octaveReason { R"(Step 1: its "octave" must be a whole number from -2 to 2.)" };
    const juce::String velocityReason { R"(Step 1: its "velocity" must be a whole number from 1 to 200.)" };
    const juce::String gateReason { R"(Step 1: its "gate" must be a number from 0.05 to 1.)" };
    const juce::String ratchetReason { R"(Step 1: its "ratchet" must be a whole number from 1 to 4.)" };

    // A case holds its name, the file's text and the expected reason. Numbers are tried just past
    // their limits, such as swing 49 and 76, and in the wrong type. An unknown field is refused,
    // not ignored, so the misspelt velocty cannot quietly become the default velocity. The huge
    // case puts 70000 spaces before a valid pattern, leaving its size as the sole reason to refuse
    // it, and the bytes ff and fe never occur in UTF-8. Reasons count steps from 1, so the bad
    // third record is Step 3.
    const std::vector<refusedFileTests::RefusedFile> cases {
        { "truncated", R"({ "format": "NuvelPattern", "version": 1, "steps": [ { "notes": [ 1, )",
          "The file's brackets do not balance, or nest too deep." },
        { "not JSON", "rate 1/16, swing 50", "The file is not a pattern: it holds no JSON object." },
        { "a chord set", R"({ "format": "NuvelChordSet", "version": 1, "chords": [] })",
          R"(The file is not a Nuvel pattern: its "format" is not "NuvelPattern".)" },
        { "a later version", R"({ "format": "NuvelPattern", "version": 2, "steps": [ {} ] })",
          "The pattern is of version 2; this Nuvel reads version 1." },
        { "a version in words", R"({ "format": "NuvelPattern", "version": "1", "steps": [ {} ] })",
          R"(The pattern has no whole-number "version".)" },
        { "a field patterns lack", fields (R"("tempo": 120, "steps": [ {} ])"),
          R"(The pattern has a field "tempo" that patterns do not have.)" },
        { "a name that is no text", fields (R"("name": 7, "steps": [ {} ])"), R"(The pattern's "name" is not text.)" },
        { "a rate as a number", fields (R"("rate": 16, "steps": [ {} ])"), rateReason },
        { "an unknown rate", fields (R"("rate": "1/12", "steps": [ {} ])"), rateReason },
        { "a rate in the wrong order", fields (R"("rate": "triplet 1/8", "steps": [ {} ])"), rateReason },
        { "a dotted triplet", fields (R"("rate": "1/8T.", "steps": [ {} ])"), rateReason },
        { "swing below straight", fields (R"("swing": 49, "steps": [ {} ])"), swingReason },
        { "swing past 75", fields (R"("swing": 76, "steps": [ {} ])"), swingReason },
        { "a fraction of swing", fields (R"("swing": 60.5, "steps": [ {} ])"), swingReason },
        { "swing in words", fields (R"("swing": "50", "steps": [ {} ])"), swingReason },
        { "an unknown start", fields (R"("start": "beat", "steps": [ {} ])"), R"(The pattern's "start" must be "chord" or "bar".)" },
        { "no steps", fields (R"("rate": "1/8")"), R"(The pattern has no list of "steps".)" },
        { "steps that are no list", steps ("{}"), R"(The pattern has no list of "steps".)" },
        { "0 steps", stepsOf (0), "The pattern has 0 steps; a pattern holds 1 to 32." },
        { "33 steps", stepsOf (33), "The pattern has 33 steps; a pattern holds 1 to 32." },
        { "a step that is no record", steps ("[ {}, 1 ]"), "Step 2 is not a record of a hit, a rest or a tie." },
        { "a field steps lack", step (R"({ "velocty": 30 })"), R"(Step 1 has a field "velocty" that steps do not have.)" },
        { "a rest in words", step (R"({ "rest": "yes" })"), R"(Step 1: its "rest" must be true or false.)" },
        { "a tie as a number", step (R"({ "tie": 1 })"), R"(Step 1: its "tie" must be true or false.)" },
        { "both a rest and a tie", steps (R"([ {}, { "rest": true, "tie": true } ])"), "Step 2 is both a rest and a tie." },
        { "notes in words", step (R"({ "notes": "all" })"), notesReason },
        { "one note not in a list", step (R"({ "notes": 1 })"), notesReason },
        { "no notes", step (R"({ "notes": [] })"), R"(Step 1 has 0 notes; a step plays 1 to 16 chord tones, or "chord".)" },
        { "too many notes", step (R"({ "notes": [ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 ] })"),
          R"(Step 1 has 17 notes; a step plays 1 to 16 chord tones, or "chord".)" },
        { "note index 0", step (R"({ "notes": [ 0 ] })"), indexReason },
        { "note index 33", step (R"({ "notes": [ 1, 33 ] })"), indexReason },
        { "a fraction of an index", step (R"({ "notes": [ 1.5 ] })"), indexReason },
        { "an index in words", step (R"({ "notes": [ "1" ] })"), indexReason },
        { "an index twice", step (R"({ "notes": [ 1, 3, 1 ] })"), "Step 1 holds note 1 twice." },
        { "an octave below -2", step (R"({ "octave": -3 })"), octaveReason },
        { "an octave above 2", step (R"({ "octave": 3 })"), octaveReason },
        { "velocity 0", step (R"({ "velocity": 0 })"), velocityReason },
        { "velocity 201", step (R"({ "velocity": 201 })"), velocityReason },
        { "a fraction of velocity", step (R"({ "velocity": 100.5 })"), velocityReason },
        { "a gate below 0.05", step (R"({ "gate": 0.04 })"), gateReason },
        { "a gate above 1", step (R"({ "gate": 1.01 })"), gateReason },
        { "a gate in words", step (R"({ "gate": "0.5" })"), gateReason },
        { "a gate that is true", step (R"({ "gate": true })"), gateReason },
        { "an unknown strum", step (R"({ "strum": "sideways" })"), R"(Step 1: its "strum" must be "none", "up" or "down".)" },
        { "ratchet 0", step (R"({ "ratchet": 0 })"), ratchetReason },
        { "ratchet 5", step (R"({ "ratchet": 5 })"), ratchetReason },
        { "a damaged step after good ones", steps (R"([ { "velocity": 120 }, { "rest": true }, { "ratchet": 9 } ])"),
          R"(Step 3: its "ratchet" must be a whole number from 1 to 4.)" },
        { "nested too deep", std::string (40, '['), "The file's brackets do not balance, or nest too deep." },
        { "huge", std::string (70000, ' ') + stepsOf (1), "The file is larger than 64 KB." },
        { "not UTF-8", stepsOf (1) + "\xff\xfe", "The file is not UTF-8 text." },
    };

    // The whole pattern is compared, so the good steps ahead of a bad one must not leak into the
    // result either.
    refusedFileTests::expectEachRefused (cases, patternFiles::read, offbeats(), [] (const NamedPattern& pattern, const char* name)
    {
        EXPECT_EQ (pattern, offbeats()) << name << ": nothing of it is kept";
    });
}

TEST (PatternFiles, TheUsersFolderFollowsXdgDataHome)
{
    // ASSERT_TRUE works in the lambda because it returns void; a failure there leaves the lambda,
    // not the test.
    expectFolderFollowsXdgDataHome (patternFiles::userFolder, "patterns",
                                    [] (const juce::File& file) { ASSERT_TRUE (patternFiles::write (file, offbeats()).wasOk()); },
                                    patternFiles::userFiles);
}

TEST (FactoryPatterns, EachIsWhatItsNameSaysAndReadsBackFromItsFile)
{
    using Start = Pattern::Start;
    struct Expected
    {
        // The loop below unpacks these members by position, so their order must match the names
        // listed there.
        const char* name;
        Rate rate;
        int swing;
        Start start;
        std::string rhythm; // x a hit, . a rest, - a tie
    };

    // Compared with factoryPatterns() index by index, so the order counts. The rhythm also fixes
    // the length: Tresillo is 8 eighths grouped 3 + 3 + 2, and the 12 eighth triplets of Gospel
    // shuffle make four beats of three.
    const Expected expected[] {
        { "Pop strum", Rate::eighth, 50, Start::bar, "x-xx-xxx" },
        { "Ballad arpeggio", Rate::eighth, 50, Start::chord, "xxxxxxxx" },
        { "Alberti bass", Rate::sixteenth, 50, Start::chord, "xxxx" },
        { "Reggae skank", Rate::eighth, 50, Start::bar, ".x.x.x.x" },
        { "House off-beat stabs", Rate::eighth, 50, Start::bar, ".x" },
        { "Waltz", Rate::quarter, 50, Start::bar, "xxx" },
        { "Bossa comp", Rate::eighth, 50, Start::bar, "x..x..x...x..x.." },
        { "Trance gate", Rate::sixteenth, 50, Start::bar, "x.xx.xx.x.xx.x.x" },
        { "Funk sixteenths", Rate::sixteenth, 55, Start::bar, "xx.xxxx.xxxx.xxx" },
        { "Broken chords in 6/8", Rate::eighth, 50, Start::chord, "xxxxxx" },
        { "Gospel shuffle", Rate::eighthTriplet, 50, Start::bar, "x-xx-xx-xx-x" },
        { "Slow arpeggio over two octaves", Rate::sixteenth, 50, Start::chord, "xxxxxxx-xxxxxx--" },
        { "Tresillo", Rate::eighth, 50, Start::bar, "x--x--x-" },
        { "Build-up roll", Rate::sixteenth, 50, Start::bar, "xxxxxxxxxxxxxxxx" },
    };

    const auto& factory = factoryPatterns();
    // ASSERT, since a longer factory list would send the loop past the end of the expected rows.
    ASSERT_EQ (factory.size(), std::size (expected));

    TemporaryFolder folder;
    std::set<juce::String> names;
    for (size_t i = 0; i < factory.size(); ++i)
    {
        const auto& [name, rate, swing, start, rhythm] = expected[i];
        const auto& pattern = factory[i].pattern;
        EXPECT_EQ (factory[i].name, name);
        EXPECT_EQ (pattern.rate, rate) << name;
        EXPECT_EQ (pattern.swing, swing) << name;
        EXPECT_EQ (pattern.start, start) << name;
        EXPECT_EQ (rhythmOf (pattern), rhythm) << name;
        names.insert (factory[i].name);

        // The same format as the user's files: each is valid, and written and read back equal.
        const auto file = folder.file (juce::String (i) + ".json");
        // The file is named by index because a pattern's name need not work as a file name: Broken
        // chords in 6/8 holds a slash.
        ASSERT_TRUE (patternFiles::write (file, factory[i]).wasOk()) << name;
        EXPECT_EQ (readBack (file), factory[i]) << name;
    }
    EXPECT_EQ (names.size(), factory.size()) << "each name once";
}

TEST (PatternState, ThePatternTravelsWithTheProjectInBothPlugIns)
{
    const auto pattern = everyField();

    NuvelProcessor nuvel { juce::File() };
    NuvelChordsProcessor chords { juce::File() };
    // Handled through their common base, so the two loops cover all four pairings of source and
    // target.
    const std::initializer_list<PluginCore*> plugIns { &nuvel, &chords };

    for (auto* source : plugIns)
    {
        source->setPattern (pattern.pattern, pattern.name);
        const auto saved = stateOf (*source);

        // New instances for each source, so a pattern found in them comes from this load and not
        // from the previous pass.
        NuvelProcessor intoNuvel { juce::File() };
        NuvelChordsProcessor intoChords { juce::File() };
        for (auto* into : std::initializer_list<PluginCore*> { &intoNuvel, &intoChords })
        {
            restore (*into, saved);
            EXPECT_EQ (into->pattern(), pattern.pattern);
            EXPECT_EQ (into->patternName(), pattern.name);
        }

        // Saved again after the load: one pattern, readable, the controller map still last.
        const auto xml = xmlOf (stateOf (intoChords));
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getChildElement (xml->getNumChildElements() - 1)->getTagName(), "ControllerMap");
        int patterns = 0;
        // A save that added a pattern beside the loaded one, instead of replacing it, would be
        // counted as two.
        for (const auto* child : xml->getChildWithTagNameIterator ("Pattern"))
        {
            ++patterns;
            EXPECT_EQ (child->getStringAttribute ("rate"), "1/16.");
            EXPECT_EQ (child->getNumChildElements(), 32);
            // Child 1 is the step with i = 1 in everyField(): count 1 % 17 = 1, note (1 + 0) % 32
            // + 1 = 2, ratchet 1 % 4 + 1 = 2, and the second entry of each list for the rest. A
            // hit carries no rest or tie attribute.
            EXPECT_EQ (child->getChildElement (1)->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
                       R"(<Step notes="2" octave="-1" velocity="200" gate="1.0" strum="up" ratchet="2"/>)");
        }
        EXPECT_EQ (patterns, 1);
    }

    // A project that never changed the pattern keeps none, and one from before patterns plays
    // with the default one.
    NuvelProcessor fresh { juce::File() };
    // The search is case-sensitive, so the lower-case identifier of the pattern switch does not
    // count as a stored pattern.
    EXPECT_FALSE (stateOf (fresh).toString().contains ("Pattern"));
    // This instance still holds the pattern set in the loop, so the default found below shows that
    // loading a state without a pattern clears the old one.
    restore (nuvel, stateOf (fresh));
    EXPECT_EQ (nuvel.pattern(), Pattern {});
    EXPECT_EQ (nuvel.patternName(), "");
}

TEST (PatternState, ADamagedPatternLoadsTheDefaultPatternAndTheRestOfTheProject)
{
    NuvelProcessor source { juce::File() };
    source.setPattern (everyField().pattern, "Every field");
    // Not the default of 120, so finding 96 after a load shows that the rest of the project was
    // read.
    setParameter (source, "tempo", 96.0f);
    const auto saved = stateOf (source);

    struct Case
    {
        const char* name;
        std::function<void (juce::XmlElement&)> damage;
    };

    // Child indices start at 0. Step 3 of everyField() is already a rest, so adding tie makes it
    // both. Some values begin well, such as 0.5.5 and 3 40, and would slip past a reader that
    // stopped at the first valid number.
    const Case cases[] {
        { "a velocity in words", [] (juce::XmlElement& pattern) { pattern.getChildElement (0)->setAttribute ("velocity", "loud"); } },
        { "a gate of two points", [] (juce::XmlElement& pattern) { pattern.getChildElement (0)->setAttribute ("gate", "0.5.5"); } },
        { "an index past 32", [] (juce::XmlElement& pattern) { pattern.getChildElement (2)->setAttribute ("notes", "3 40"); } },
        { "an unknown rate", [] (juce::XmlElement& pattern) { pattern.setAttribute ("rate", "1/12"); } },
        { "a field patterns lack", [] (juce::XmlElement& pattern) { pattern.setAttribute ("tempo", "120"); } },
        { "an element that is no step", [] (juce::XmlElement& pattern) { pattern.getChildElement (5)->setTagName ("Chord"); } },
        { "no steps", [] (juce::XmlElement& pattern) { pattern.deleteAllChildElements(); } },
        { "both a rest and a tie", [] (juce::XmlElement& pattern) { pattern.getChildElement (3)->setAttribute ("tie", "true"); } },
    };

    for (const auto& c : cases)
    {
        // Parsed afresh for each case, so the damage done by one does not carry into the next.
        const auto xml = xmlOf (saved);
        ASSERT_NE (xml, nullptr);
        c.damage (*xml->getChildByName ("Pattern"));

        NuvelProcessor loaded { juce::File() };
        // Starts from a pattern that is not the default, so the default found afterwards must come
        // from the load. Here the old pattern is not kept, unlike after a refused file.
        loaded.setPattern (offbeats().pattern, offbeats().name);
        restore (loaded, stateOf (*xml));
        EXPECT_EQ (loaded.pattern(), Pattern {}) << c.name << ": never half of it";
        EXPECT_EQ (loaded.patternName(), "") << c.name;
        EXPECT_EQ (loaded.value ("tempo"), 96.0f) << c.name;
    }
}
