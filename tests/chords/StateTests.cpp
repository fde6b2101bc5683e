/*
 * These tests put states into a processor and check what it then reports, in parameter values,
 * controller bindings, preset number and, at the end, the sound or MIDI of a played phrase. States
 * come from another instance, from XML text, from a fixture or from deliberately damaged bytes. A
 * target is often first moved away from the expected result, so that a restore that did nothing
 * would fail. The later tests cover states older than some of the settings, which must load with
 * those settings off.
 */
#include "chords/ParameterIds.h"
#include "chords/StateXml.h"
#include "ControllerMapTestSupport.h"
#include "Deadline.h"
#include "OfflineDriver.h"
#include "PhraseDigest.h"
#include "ProcessorProbe.h"
#include "StateTestSupport.h"
#include "TestParameters.h"
#include "plugins/NuvelChordsProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <random>

namespace
{
using Map = instruments::ControllerMap;
using stateTests::restore;
using stateTests::stateOf;
using stateTests::xmlOf;

// The text has to be well formed, because the parse result is dereferenced without a check. Text
// that is meant to be malformed goes through envelope() instead.
juce::MemoryBlock wrap (const juce::String& xmlText)
{
    return stateOf (*juce::parseXML (xmlText));
}

/** The framework's envelope around text taken as it is, damage included. */
juce::MemoryBlock envelope (const std::string& text)
{
    // The layout is four bytes of marker, four bytes of length, the text and one zero byte. The
    // text therefore starts at offset 8 and the block is 9 bytes longer than it, which the garbage
    // test relies on when it cuts the text out of a saved state.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    // Written by size and not as a C string, so that a zero byte inside the text stays in the
    // block.
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

/** A state's XML text with something put into the value of its first parameter. */
std::string withDamage (const std::string& valid, const std::string& damage)
{
    // The 7 is the length of the searched text, so the damage lands directly after the opening
    // quote. The text must contain at least one value attribute.
    const auto at = valid.find ("value=\"") + 7;
    return valid.substr (0, at) + damage + valid.substr (at);
}

// Values come in the order of the parameter table, so the vectors of two instances can be compared
// element by element.
std::vector<float> allValues (const NuvelProcessor& processor)
{
    std::vector<float> values;
    for (const auto* id : parameterTable::ids)
        values.push_back (processor.value (id));
    return values;
}

// One packed word per slot, unassigned slots included, so a binding that turns up in the wrong
// slot shows as a difference too.
std::vector<uint32_t> allBindings (const NuvelProcessor& processor)
{
    std::vector<uint32_t> words;
    for (int slot = 0; slot < Map::numSlots; ++slot)
        words.push_back (Map::pack (processor.controllerMap.binding (slot)));
    return words;
}
} // namespace

TEST (SavedState, RoundTripsParametersPresetAndBindings)
{
    NuvelProcessor source;
    source.loadPreset (6);
    setParameter (source, "tempo", 97.5f);
    setParameter (source, "inversion", -2.0f);
    setParameter (source, "knob3", 100.0f);
    source.selectExtension (0);
    // The two bindings differ in every field, so a field that is lost or swapped on the way
    // through the state shows up in the packed words.
    ASSERT_TRUE (source.controllerMap.setBinding (2, { Map::note, 4, 50, 0, true }).wasOk());
    ASSERT_TRUE (source.controllerMap.setBinding (9, { Map::controlChange, 2, 70, 2, false }).wasOk());

    NuvelProcessor copy;
    restore (copy, stateOf (source));

    EXPECT_EQ (allValues (copy), allValues (source));
    EXPECT_EQ (allBindings (copy), allBindings (source));
    EXPECT_EQ (copy.getCurrentProgram(), 6);
    EXPECT_EQ (copy.selectedExtension.load(), 0);
    // No block has been processed since the restore, so the reset it asked for is still pending.
    EXPECT_TRUE (copy.resetRequested.load());
    EXPECT_EQ (copy.performer.soundingRoot.load(), -1);
}

TEST (SavedState, SavingTwiceAfterALoadWritesOneControllerElement)
{
    NuvelProcessor processor;
    // Loading first matters: the processor then holds a state that already has a controller
    // element, and a save that merely appended another would end up with two or more.
    restore (processor, stateOf (processor));
    // The result is dropped on purpose. This save is there to show that saving leaves nothing
    // behind for the next one to write again.
    stateOf (processor);
    const auto xml = xmlOf (stateOf (processor));

    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "NuvelState");
    auto count = 0;
    for (auto* child : xml->getChildIterator())
        count += child->hasTagName ("ControllerMap") ? 1 : 0;
    EXPECT_EQ (count, 1);
    EXPECT_TRUE (xml->getChildElement (xml->getNumChildElements() - 1)->hasTagName ("ControllerMap"));
}

TEST (SavedState, AStateWithTwoControllerElementsIsSavedWithOnlyTheMapInForce)
{
    NuvelProcessor processor;
    restore (processor, wrap (R"(<NuvelState><ControllerMap version="7"/><ControllerMap version="8"/></NuvelState>)"));
    // Selected after the load, so the map in force is neither of the two elements that came with
    // the state.
    processor.controllerMap.selectAkai();

    const auto block = stateOf (processor);
    const auto xml = xmlOf (block);
    ASSERT_NE (xml, nullptr);
    auto count = 0;
    for (auto* child : xml->getChildIterator())
        count += child->hasTagName ("ControllerMap") ? 1 : 0;
    EXPECT_EQ (count, 1);

    // The count alone would also pass if one of the loaded elements had been kept. Loading the
    // saved block into a fresh instance shows that the remaining element is the Akai map.
    NuvelProcessor copy;
    restore (copy, block);
    EXPECT_EQ (copy.controllerMap.profile.load(), Map::akaiProfile);
}

TEST (SavedState, AStateWithoutControllerElementIsMigratedFromTheLegacyParameters)
{
    NuvelProcessor processor;
    // Only the chord and mode are stored. The legacy switches and the pad channel are missing, and
    // the checks below expect the migration to fill them in.
    restore (processor, wrap (R"(<NuvelState><PARAM id="chord" value="2"/><PARAM id="mode" value="4"/></NuvelState>)"));

    EXPECT_FLOAT_EQ (processor.value ("chord"), 2.0f);
    EXPECT_FLOAT_EQ (processor.value ("mode"), 4.0f);
    EXPECT_FLOAT_EQ (processor.value ("padEnabled"), 1.0f);
    EXPECT_FLOAT_EQ (processor.value ("knobEnabled"), 1.0f);
    EXPECT_FLOAT_EQ (processor.value ("padChannel"), 10.0f);

    // Applied to the map at once: pads on notes 36..43 of channel 10, knobs on CC 24..31 of channel 1.
    for (int i = 0; i < 8; ++i)
    {
        // Pads take slots 0 to 7 and knobs slots 8 to 15. For i = 3, slot 3 is note 39 on channel
        // 10 and slot 11 is controller 27 on channel 1.
        const auto pad = processor.controllerMap.binding (i);
        EXPECT_EQ (pad.kind, Map::note);
        EXPECT_EQ (pad.channel, 10);
        EXPECT_EQ (pad.number, 36 + i);
        EXPECT_FALSE (pad.pickup);

        const auto knob = processor.controllerMap.binding (8 + i);
        EXPECT_EQ (knob.kind, Map::controlChange);
        EXPECT_EQ (knob.channel, 1);
        EXPECT_EQ (knob.number, 24 + i);
        EXPECT_EQ (knob.mode, 0);
    }
    EXPECT_EQ (processor.controllerMap.profile.load(), Map::customProfile);
}

TEST (SavedState, AStoredLegacySwitchThatIsOffStaysOff)
{
    NuvelProcessor processor;
    // The pad switch is stored as off and the knob switch is missing. Only the missing one may be
    // turned on, so slot 0 stays unassigned while slot 8 gets its controller.
    restore (processor, wrap (R"(<NuvelState><PARAM id="padEnabled" value="0"/></NuvelState>)"));

    EXPECT_FLOAT_EQ (processor.value ("padEnabled"), 0.0f);
    EXPECT_EQ (processor.controllerMap.binding (0).kind, Map::unassigned);
    EXPECT_EQ (processor.controllerMap.binding (8).kind, Map::controlChange);
}

TEST (SavedState, TheStoredMapWinsOverLegacyParameters)
{
    NuvelProcessor source;
    setParameter (source, "padEnabled", 1.0f);
    OfflineDriver (source).render (64); // the block applies the legacy pads
    ASSERT_EQ (source.controllerMap.binding (0).kind, Map::note);
    source.controllerMap.selectAkai();
    const auto state = stateOf (source);

    NuvelProcessor copy;
    restore (copy, state);
    // The legacy parameters are applied while a block is processed, so the restored map has to
    // survive a block before it is checked.
    OfflineDriver (copy).render (64);

    EXPECT_EQ (copy.controllerMap.profileName(), "Akai MPK mini IV");
    // The migration test above finds 24 in this slot as well, so the number does not tell the two
    // maps apart. The profile name and the pickup flag do.
    EXPECT_EQ (copy.controllerMap.binding (8).number, 24);
    EXPECT_TRUE (copy.controllerMap.binding (8).pickup) << "the legacy bridge did not rebuild the map";
}

TEST (SavedState, TheStartupDefaultIsInForceUntilAProjectBringsItsOwnMap)
{
    controllerTests::TemporaryFolder temporary;
    const auto defaultFile = temporary.file ("controller-default.json");
    {
        Map writer { "Nuvel", false, defaultFile };
        writer.selectAkai();
        ASSERT_TRUE (writer.makeDefault().wasOk());
    }

    NuvelProcessor processor { defaultFile };
    // A block gives the legacy parameters their chance to replace the startup default, which they
    // must not do in a new instance.
    OfflineDriver (processor).render (64);

    EXPECT_EQ (processor.controllerMap.profile.load(), Map::akaiProfile) << "the first block kept the startup default";
    EXPECT_EQ (processor.controllerMap.binding (0).number, 36);
    EXPECT_TRUE (processor.controllerMap.binding (0).pickup);

    // This file is never written, so the instance starts with the generic profile and its state
    // carries an empty map.
    NuvelProcessor withoutDefault { temporary.file ("missing.json") };
    EXPECT_EQ (withoutDefault.controllerMap.profile.load(), Map::genericProfile);
    // Even an empty map from a project replaces the startup default; it does not count as having
    // no map.
    restore (processor, stateOf (withoutDefault));
    EXPECT_EQ (processor.controllerMap.profile.load(), Map::genericProfile) << "the project's own map replaces the default";
    EXPECT_EQ (processor.controllerMap.binding (0).kind, Map::unassigned);
}

TEST (SavedState, AnInvalidControllerElementLeavesEmptyBindingsButRestoresParameters)
{
    NuvelProcessor processor;
    // Starts from a filled map, so the unassigned slots below show that the rejected element
    // cleared the old bindings and did not just leave them.
    processor.controllerMap.selectAkai();
    restore (processor, wrap (R"(<NuvelState preset="99"><PARAM id="tempo" value="88"/><ControllerMap version="7"/></NuvelState>)"));

    EXPECT_FLOAT_EQ (processor.value ("tempo"), 88.0f);
    EXPECT_EQ (processor.getCurrentProgram(), 11);
    EXPECT_EQ (processor.controllerMap.profile.load(), Map::genericProfile);
    for (int slot = 0; slot < Map::numSlots; ++slot)
        EXPECT_EQ (processor.controllerMap.binding (slot).kind, Map::unassigned);
    EXPECT_EQ (processor.controllerMap.status.load(), 0);
}

TEST (SavedState, PresetAttributeIsLimitedOrZero)
{
    struct Case { const char* preset; int expected; };
    // Too high a number ends at the last preset, 11, while a negative number or text gives 0.
    for (const auto& c : { Case { "99", 11 }, Case { "abc", 0 }, Case { "-4", 0 }, Case { "5", 5 } })
    {
        NuvelProcessor processor;
        // Preset 3 is none of the expected results, so an attribute that was ignored would be
        // noticed.
        processor.loadPreset (3);
        restore (processor, wrap (juce::String ("<NuvelState preset=\"") + c.preset + "\"/>"));
        EXPECT_EQ (processor.getCurrentProgram(), c.expected) << c.preset;
    }
}

TEST (SavedState, GarbageLeavesTheInstanceUntouched)
{
    NuvelProcessor processor;
    processor.loadPreset (5);
    processor.controllerMap.selectAkai();
    processor.resetRequested.store (false);
    // Each victim below is prepared in the same way as this instance, so after a refused restore
    // its saved state must equal this block byte for byte.
    const auto reference = stateOf (processor);
    // Skips the 8 bytes before the text and leaves out the zero byte after it.
    const std::string text (static_cast<const char*> (reference.getData()) + 8, reference.getSize() - 9);

    std::vector<juce::MemoryBlock> blobs;
    // An empty block, as a host may pass when it has nothing stored.
    blobs.emplace_back();
    blobs.push_back (wrap ("<OtherPlugin><PARAM id=\"tempo\" value=\"50\"/></OtherPlugin>"));
    auto truncated = reference;
    // The header is kept, so its length field still names the full text although only half of the
    // block is there.
    truncated.setSize (reference.getSize() / 2);
    blobs.push_back (truncated);

    // Damage the framework's XML reader does not survive, or that no state of ours can hold: bad
    // UTF-8 (the first hung the reader in its entity handling), broken references, a document
    // type, nesting deep enough to exhaust the stack, a root named in the wrong case.
    for (const auto* damage : { "&\xbb\xa8", "\xbb", "\x80\x80", "\xe2\x82", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                                "&", "&amp", "&nbsp;", "&#", "&#;", "&#12345678901234567890;", "&#x110000;", "&#xd800;", "&#0;" })
        blobs.push_back (envelope (withDamage (text, damage)));
    // The explicit length of 3 keeps the zero byte; without it the string would end after the
    // first letter.
    blobs.push_back (envelope (withDamage (text, std::string ("a\0b", 3))));
    blobs.push_back (envelope ("<!DOCTYPE NuvelState [<!ENTITY e \"x\">]><NuvelState><PARAM id=\"tempo\" value=\"&e;\"/></NuvelState>"));
    std::string nested;
    for (int i = 0; i < 100000; ++i)
        nested += "<NuvelState>";
    // None of the 100000 elements is closed, so a reader that recurses goes that deep before it
    // can notice the missing end.
    blobs.push_back (envelope (nested));
    blobs.push_back (wrap ("<nuvelstate><PARAM id=\"tempo\" value=\"50\"/></nuvelstate>"));

    // Seeded random bytes, byte flips and damaged references inside a valid state.
    std::mt19937 random (1234);
    // Each kind of damage gets 1000 blobs. Random blocks are 0 to 199 bytes long, so empty ones
    // can occur. Byte changes stay between the header and the final zero byte: in a block of 1009
    // bytes they hit offsets 8 to 1007.
    for (int i = 0; i < 3000; ++i)
    {
        auto blob = reference;
        if (i % 3 == 0)
        {
            blob.setSize ((size_t) (random() % 200));
            for (size_t b = 0; b < blob.getSize(); ++b)
                blob[b] = (char) random();
        }
        else if (i % 3 == 1)
        {
            // Keep the envelope's header so the damage reaches the XML parser.
            for (int flips = 0; flips < 4; ++flips)
                blob[8 + random() % (reference.getSize() - 9)] = (char) random();
        }
        else
        {
            auto damaged = text;
            const char* pieces[] { "&", "&#", "&#x", "\xbb", "\xc3", ";", "\"", "<", ">", "/" };
            for (int insertions = 0; insertions < 3; ++insertions)
                damaged.insert (random() % damaged.size(), pieces[random() % std::size (pieces)]);
            // Wrapping the text again writes a length that matches the longer text, so the reader
            // gets all of it.
            blob = envelope (damaged);
        }
        blobs.push_back (blob);
    }

    for (const auto& blob : blobs)
    {
        // A fresh instance for each blob, so that one blob's effect cannot hide or cause a failure
        // with the next.
        NuvelProcessor victim;
        victim.loadPreset (5);
        victim.controllerMap.selectAkai();
        victim.resetRequested.store (false);
        finishesWithin (std::chrono::seconds (10), [&] { restore (victim, blob); }, "restoring a damaged state");

        // Some random damage still leaves a readable state, for example a changed digit in a
        // value. Such a blob may load, so it is only held to the time limit, and the checks for an
        // untouched instance apply to the others.
        const auto xml = readStateXml (blob.getData(), (int) blob.getSize());
        const auto acceptable = xml != nullptr && xml->getTagName() == "NuvelState";

        if (! acceptable)
        {
            EXPECT_EQ (stateOf (victim), reference);
            EXPECT_FALSE (victim.resetRequested.load());
        }
    }
}

TEST (SavedState, AStateWithoutTheLockThePatternAndTheProgressionPlaysAsItDidWhileANewOneKeepsWhatItSaved)
{
    // A new instance locks to the host's grid; its state, saved as it is, says so.
    NuvelProcessor source;
    ASSERT_EQ (source.value ("gridLock"), 1.0f);
    ASSERT_EQ (source.value ("pattern"), 0.0f);
    ASSERT_EQ (source.value ("progression"), 0.0f);
    setParameter (source, "pattern", 1.0f);
    setParameter (source, "progression", 1.0f);
    const auto saved = stateOf (source);

    NuvelProcessor reopened;
    // Moved off its default of 1, so that the 1 expected below has to come from the saved state.
    setParameter (reopened, "gridLock", 0.0f);
    restore (reopened, saved);
    EXPECT_EQ (reopened.value ("gridLock"), 1.0f);
    EXPECT_EQ (reopened.value ("pattern"), 1.0f);
    EXPECT_EQ (reopened.value ("progression"), 1.0f);

    // The same state as one saved before the three switches existed: all off.
    auto older = xmlOf (saved);
    ASSERT_NE (older, nullptr);
    // Removes the three entries from the saved XML and deletes them, which leaves the other
    // parameters as they were saved.
    for (const auto* id : { "gridLock", "pattern", "progression" })
        older->removeChildElement (older->getChildByAttribute ("id", id), true);

    NuvelProcessor old;
    // Switched on beforehand, so the 0 below shows that a missing entry turns the switch off. For
    // the grid lock a missing entry does not mean the default either: a new instance has 1, an old
    // state gives 0.
    setParameter (old, "progression", 1.0f);
    restore (old, wrap (older->toString()));
    EXPECT_EQ (old.value ("gridLock"), 0.0f);
    EXPECT_EQ (old.value ("pattern"), 0.0f);
    EXPECT_EQ (old.value ("progression"), 0.0f);
    EXPECT_EQ (old.value ("customChords"), 0.0f) << "the rest as saved";
}

TEST (SavedState, AValueThatIsNotANumberLeavesItsParameterAtTheDefault)
{
    struct Case { const char* id; const char* stored; float expected; };
    // A value that is not a number gives the default, while an infinite one ends at the limit of
    // the range, 40 or 240 for the tempo. 1e999 is too large for a double and is expected to act
    // like infinity.
    const Case cases[] {
        { "tempo", "nan", 120.0f }, { "gate", "NaN", 0.72f }, { "volume", "nan", -9.0f }, { "inversion", "nan", 0.0f },
        { "bassOctave", "-nan", -2.0f }, { "rate", "nan", 1.0f }, { "hold", "nan", 0.0f },
        { "tempo", "inf", 240.0f }, { "tempo", "-inf", 40.0f }, { "tempo", "1e999", 240.0f },
    };

    for (const auto& c : cases)
    {
        NuvelProcessor processor;
        // Moves the parameter off its default first, where its steps allow it, so that keeping the
        // old value is not mistaken for a reset. The conversion is needed because setParameter
        // takes real values, not normalised ones.
        setParameter (processor, c.id, processor.parameters.getParameter (c.id)->convertFrom0to1 (0.37f));
        // The chord comes after the bad value, so a restore that gave up at that value would miss
        // it.
        restore (processor, wrap (juce::String ("<NuvelState><PARAM id=\"") + c.id + "\" value=\"" + c.stored + "\"/><PARAM id=\"chord\" value=\"2\"/></NuvelState>"));

        EXPECT_FLOAT_EQ (processor.value (c.id), c.expected) << c.id << " = " << c.stored;
        EXPECT_FLOAT_EQ (processor.value ("chord"), 2.0f) << "the rest of the state still loads";
    }
}

namespace
{
juce::MemoryBlock stateSavedBeforeTheScales()
{
    juce::MemoryBlock block;
    // An ASSERT cannot be used in a function that returns a value. If the fixture cannot be read,
    // the failure is recorded and the test goes on with whatever the block holds.
    EXPECT_TRUE (juce::File (NUVEL_TEST_FIXTURES_DIR).getChildFile ("nuvel-state-before-scales.bin").loadFileAsData (block));
    return block;
}
} // namespace

TEST (SavedState, AStateSavedBeforeTheAdditionsLoadsWithThemOffAndPlaysAsItDid)
{
    // What the phrase gave before the scales and the chord sets existed: Nuvel's samples and
    // Nuvel Chords' MIDI.
    constexpr uint64_t nuvelSamples = 11932387625932492617ull;
    constexpr uint64_t chordsMessages = 4823628236948121516ull;

    // Loaded where the settings added since, a chord set and a progression were in use.
    nuvel::ChordSet learned;
    // Gives every root of the phrase a learned chord, so a chord set that outlived the restore
    // would affect each note the digest covers.
    for (const auto root : phraseDigest::phrase)
        learned.keys[(size_t) root] = { { 40, 47, 52 }, 3 };
    nuvel::Progression inUse;
    // The count is set by hand and has to match the entries filled in below.
    inUse.count = 2;
    inUse.chords[0] = { { { 48, 64, 67 }, 3 }, 1 };
    inUse.chords[1] = { { { 41, 65, 69 }, 3 }, 1 };

    NuvelProcessor nuvel { juce::File() };
    setParameter (nuvel, "scale", 3.0f);
    setParameter (nuvel, "extensionsFromKey", 1.0f);
    setParameter (nuvel, "customChords", 1.0f);
    setParameter (nuvel, "pattern", 1.0f);
    setParameter (nuvel, "progression", 1.0f);
    ASSERT_EQ (nuvel.value ("gridLock"), 1.0f) << "a new instance locks to the host's grid";
    nuvel.setChordSet (learned, "In use");
    nuvel.setProgression (inUse, "In use");
    // Everything set above is in use at this point, so the zeros and empty sets that follow are
    // the work of the restore and not the defaults of a new instance.
    restore (nuvel, stateSavedBeforeTheScales());
    EXPECT_EQ (nuvel.value ("scale"), 0.0f);
    EXPECT_EQ (nuvel.value ("extensionsFromKey"), 0.0f);
    EXPECT_EQ (nuvel.value ("customChords"), 0.0f);
    EXPECT_EQ (nuvel.value ("gridLock"), 0.0f) << "a project saved before the lock plays free, as it did";
    EXPECT_EQ (nuvel.value ("pattern"), 0.0f);
    EXPECT_EQ (nuvel.value ("progression"), 0.0f);
    EXPECT_TRUE (nuvel.chordSet().isEmpty());
    EXPECT_TRUE (nuvel.progression().isEmpty());

    // Played only after the restore, so a setting, chord set or progression that was still active
    // would change the digest even if the getters reported it as off.
    EXPECT_EQ (phraseDigest::nuvelDigest (nuvel), nuvelSamples);

    NuvelChordsProcessor chords { juce::File() };
    setParameter (chords, "scale", 6.0f);
    setParameter (chords, "customChords", 1.0f);
    setParameter (chords, "pattern", 1.0f);
    setParameter (chords, "progression", 1.0f);
    chords.setChordSet (learned, "In use");
    chords.setProgression (inUse, "In use");
    // The same fixture goes into the second plug-in, so a change to the state format has to keep
    // both able to read it.
    restore (chords, stateSavedBeforeTheScales());
    EXPECT_EQ (chords.value ("scale"), 0.0f);
    EXPECT_EQ (chords.value ("gridLock"), 0.0f);
    EXPECT_EQ (chords.value ("pattern"), 0.0f);
    EXPECT_EQ (chords.value ("progression"), 0.0f);
    EXPECT_TRUE (chords.chordSet().isEmpty());
    EXPECT_TRUE (chords.progression().isEmpty());

    EXPECT_EQ (phraseDigest::chordsDigest (chords), chordsMessages);
}
