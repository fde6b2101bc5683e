/*
 * Checks a profile in its ValueTree form. state writes the tree, and restoreState runs its checks
 * in a fixed order and takes the tree over only if all of them pass. Most cases build a valid
 * tree, apply a Mutation to a copy, and compare the message or the resulting bindings. The rest
 * covers the built-in profiles, the integer rule for property values, and applyLegacy, which drops
 * bad bindings without a message where restoreState refuses the whole tree.
 */
#include "ControllerMapTestSupport.h"

#include <functional>

using namespace controllerTests;

namespace
{
using Mutation = std::function<void (juce::ValueTree&)>;

// The type of a ValueTree is fixed when it is made, so a tree of another type has to be built anew
// and filled from the old one.
juce::ValueTree retyped (const juce::ValueTree& tree, const char* type)
{
    juce::ValueTree result (type);
    result.copyPropertiesAndChildrenFrom (tree, nullptr);
    return result;
}

// A ValueTree is a handle to shared data, so the edit reaches every copy of the handle. Run it on
// a createCopy if the original must survive.
Mutation setRoot (const char* property, juce::var value)
{
    return [=] (juce::ValueTree& tree) { tree.setProperty (property, value, nullptr); };
}

// The index is the child's position and not its "slot" property. The two agree in a tree from
// state until a mutation moves children or changes "slot".
Mutation setChild (int index, const char* property, juce::var value)
{
    return [=] (juce::ValueTree& tree) { tree.getChild (index).setProperty (property, value, nullptr); };
}

Mutation removeChildProperty (int index, const char* property)
{
    return [=] (juce::ValueTree& tree) { tree.getChild (index).removeProperty (property, nullptr); };
}

// Puts two faults into one tree, so that a case can show which check speaks first.
Mutation both (Mutation first, Mutation second)
{
    return [=] (juce::ValueTree& tree) { first (tree); second (tree); };
}

// The expected Akai setup, written out apart from the code under test: pads 0 to 7 on notes 36 to
// 43, channel 10, and knobs 8 to 15 on controllers 24 to 31, channel 1. With a strum plate, slot
// 16 takes controller 1 without pickup.
Map::Bindings akaiColumn (bool withStrumPlate)
{
    Map::Bindings bindings {};
    for (int pad = 0; pad < 8; ++pad)
        bindings[(size_t) pad] = noteSource (10, 36 + pad);
    for (int knob = 0; knob < 8; ++knob)
        bindings[(size_t) (8 + knob)] = ccSource (1, 24 + knob);
    if (withStrumPlate)
        bindings[16] = ccSource (1, 1, 0, false);
    return bindings;
}

class ControllerMapProfiles : public MapTest
{
protected:
    /** An Akai setup restored as a named custom profile: something a failed restore must keep. */
    juce::ValueTree namedAkaiTree()
    {
        // This puts the fixture's map on the plain Akai profile. The custom profile and its name
        // are only in the returned tree, and the caller has to restore it.
        map.selectAkai();
        auto tree = map.state();
        tree.setProperty ("profile", Map::customProfile, nullptr);
        tree.setProperty ("name", "Stage pads", nullptr);
        return tree;
    }

    void expectBindings (const Map& target, const Map::Bindings& expected)
    {
        // A slot beyond activeSlots must read as unassigned whatever the expected list holds for
        // it.
        for (int slot = 0; slot < Map::numSlots; ++slot)
            EXPECT_EQ (target.binding (slot), slot < target.activeSlots() ? expected[(size_t) slot] : Binding {}) << "slot " << slot;
    }
};
} // namespace

TEST_F (ControllerMapProfiles, StateSchema)
{
    map.selectAkai();
    // Puts a source on slot 16 by way of replaceBindings, so that the check at the end has
    // something to hide.
    map.replaceBindings ([] { auto b = akaiColumn (false); b[16] = ccSource (1, 1); return b; }(), Map::akaiProfile);
    const auto tree = map.state();

    EXPECT_TRUE (tree.hasType ("ControllerMap"));
    // Number and order of the properties are both fixed here, for the root and for each binding.
    ASSERT_EQ (tree.getNumProperties(), 3);
    EXPECT_EQ (tree.getPropertyName (0).toString(), "version");
    EXPECT_EQ (tree.getPropertyName (1).toString(), "profile");
    EXPECT_EQ (tree.getPropertyName (2).toString(), "name");
    EXPECT_EQ ((int) tree["version"], 1);
    EXPECT_EQ ((int) tree["profile"], 1);
    EXPECT_EQ (tree["name"].toString(), "Akai MPK mini IV");

    // All 17 slots are written, even though slot 16 is not active on this map.
    ASSERT_EQ (tree.getNumChildren(), 17);
    const char* fields[] = { "slot", "kind", "channel", "number", "mode", "pickup" };
    for (int slot = 0; slot < 17; ++slot)
    {
        const auto child = tree.getChild (slot);
        EXPECT_TRUE (child.hasType ("Binding"));
        ASSERT_EQ (child.getNumProperties(), 6);
        for (int field = 0; field < 6; ++field)
            EXPECT_EQ (child.getPropertyName (field).toString(), fields[field]);

        EXPECT_EQ ((int) child["slot"], slot);
        EXPECT_TRUE (child["pickup"].isBool());
    }

    // Slot 16 is not active on this map, so whatever its word says it is written unassigned.
    EXPECT_EQ ((int) tree.getChild (16)["kind"], 0);
    EXPECT_EQ ((int) tree.getChild (9)["number"], 25);
    EXPECT_EQ ((int) tree.getChild (3)["channel"], 10);
}

TEST_F (ControllerMapProfiles, RestoreStateRefusesWithTheFirstFailingCheck)
{
    const juce::String version { "Unsupported controller profile version." };
    const juce::String slots { "Controller profile must contain all 17 binding slots." };
    const juce::String record { "Invalid controller binding record." };
    const juce::String missing { "A controller binding is missing a required field." };
    const juce::String nonInteger { "A controller binding has a non-integer field." };
    const juce::String pickup { "Invalid pickup setting." };
    const juce::String slot { "Duplicate or invalid controller slot." };
    const juce::String source { "Invalid source, channel, controller number or encoding." };
    const juce::String multiple { "Controller profile assigns one source to multiple controls." };

    // Assigning to the reference replaces the caller's tree, which is the only way to change its
    // type.
    const Mutation wrongType = [] (juce::ValueTree& t) { t = retyped (t, "Controllers"); };
    const Mutation noVersion = [] (juce::ValueTree& t) { t.removeProperty ("version", nullptr); };
    const Mutation dropLastChild = [] (juce::ValueTree& t) { t.removeChild (16, nullptr); };
    const Mutation extraChild = [] (juce::ValueTree& t) { t.appendChild (t.getChild (0).createCopy(), nullptr); };
    // The replacement goes back to position 3, so the count stays 17 and only the type of the
    // record is wrong.
    const Mutation childWrongType = [] (juce::ValueTree& t) { auto c = retyped (t.getChild (3), "Slot"); t.removeChild (3, nullptr); t.addChild (c, 3, nullptr); };

    // The cases follow the order of the checks: version, count, record type, missing field, whole
    // number, pickup, slot, source, duplicate. Those with two faults expect the message of the
    // earlier check: a wrong root type with 16 children reports the version, and pickup 2 with
    // slot 17 reports the pickup.
    const struct
    {
        // Text passes as an integer only in plain form, so "039", "+10" and "-0" are refused, and
        // 1 << 40 does not fit an int. The source cases show that knobs take no notes, that
        // controller 64 is refused even for a pad, and that slot 16 must be unassigned with mode 0
        // on this map.
        Mutation mutate;
        juce::String message;
    } cases[] = {
        { wrongType, version },
        { noVersion, version },
        { setRoot ("version", 2), version },
        { setRoot ("version", 1.0), version },
        { setRoot ("version", "01"), version },
        { setRoot ("version", true), version },
        { both (wrongType, dropLastChild), version },
        { dropLastChild, slots },
        { extraChild, slots },
        { both (dropLastChild, childWrongType), slots },
        { childWrongType, record },
        { both (childWrongType, removeChildProperty (3, "mode")), record },
        { removeChildProperty (3, "pickup"), missing },
        { removeChildProperty (3, "slot"), missing },
        { both (removeChildProperty (3, "kind"), setChild (3, "number", "x")), missing },
        { setChild (3, "kind", 1.0), nonInteger },
        { setChild (3, "channel", "+10"), nonInteger },
        { setChild (3, "number", "039"), nonInteger },
        { setChild (3, "number", "-0"), nonInteger },
        { setChild (3, "mode", ""), nonInteger },
        { setChild (3, "slot", (juce::int64) 1 << 40), nonInteger },
        { both (setChild (3, "mode", "x"), setChild (3, "pickup", 2)), nonInteger },
        { setChild (3, "pickup", 2), pickup },
        { setChild (3, "pickup", -1), pickup },
        { setChild (3, "pickup", "true"), pickup },
        { setChild (3, "pickup", 0.5), pickup },
        { both (setChild (3, "pickup", 2), setChild (3, "slot", 17)), pickup },
        { setChild (3, "slot", 17), slot },
        { setChild (3, "slot", -1), slot },
        { setChild (4, "slot", 3), slot },
        { both (setChild (4, "slot", 3), setChild (4, "kind", 2)), slot },
        { setChild (9, "kind", 1), source },
        { both (setChild (0, "kind", 2), setChild (0, "number", 64)), source },
        { setChild (16, "kind", 2), source },
        { setChild (16, "mode", 1), source },
        { setChild (5, "channel", 0), source },
        { setChild (12, "mode", 4), source },
        { setChild (12, "number", 128), source },
        { setChild (1, "number", 36), multiple },
        { both (setChild (9, "number", 24), setChild (3, "kind", 3)), source },
        { setChild (9, "number", 24), multiple },
    };

    const auto base = namedAkaiTree();
    ASSERT_TRUE (map.restoreState (base).wasOk());
    // Arming a slot sets status 1. The check for 1 after the loop therefore shows that no refused
    // tree changed the status or ended the wait.
    map.beginLearn (3);
    const auto before = map.state();

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        // Each case needs its own deep copy, or the faults of earlier cases would add up in base.
        auto tree = base.createCopy();
        cases[i].mutate (tree);
        EXPECT_EQ (map.restoreState (tree).getErrorMessage(), cases[i].message) << "case " << i;
    }

    EXPECT_TRUE (map.state().isEquivalentTo (before));
    EXPECT_EQ (map.profileName(), "Stage pads");
    EXPECT_EQ (map.learnSlot.load(), 3);
    EXPECT_EQ (map.status.load(), 1);
}

TEST_F (ControllerMapProfiles, RestoreStateAcceptsTextIntegersAndNumericPickup)
{
    // Eight times the last child moves forward, which leaves the slots in the order 16 down to 9
    // and then 0 to 8. A binding must be found by its "slot" property, since its position no
    // longer tells.
    const Mutation reversed = [] (juce::ValueTree& t) {
        for (int i = 0; i < 8; ++i)
            t.moveChild (16, i, nullptr);
    };

    // Whole numbers may come as int, int64 or plain text, and pickup as a bool, 0, 1 or the text
    // of either. The case for slot 16 sets a channel and a pickup on an unassigned binding, and
    // both are gone after the restore.
    const struct
    {
        Mutation mutate;
        int slot;
        Binding expected;
    } cases[] = {
        { setRoot ("version", "1"), 0, noteSource (10, 36) },
        { setRoot ("version", (juce::int64) 1), 0, noteSource (10, 36) },
        { setChild (8, "pickup", 0), 8, ccSource (1, 24, 0, false) },
        { setChild (8, "pickup", "0"), 8, ccSource (1, 24, 0, false) },
        { both (setChild (8, "pickup", 1), setChild (8, "mode", "3")), 8, ccSource (1, 24, 3, true) },
        { setChild (8, "pickup", "1"), 8, ccSource (1, 24, 0, true) },
        { both (setChild (2, "channel", "16"), setChild (2, "number", (juce::int64) 99)), 2, noteSource (16, 99) },
        { both (setChild (16, "channel", 5), setChild (16, "pickup", false)), 16, {} },
        { reversed, 15, ccSource (1, 31) },
    };

    const auto base = namedAkaiTree();

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        auto tree = base.createCopy();
        cases[i].mutate (tree);
        const auto result = map.restoreState (tree);
        ASSERT_TRUE (result.wasOk()) << "case " << i << ": " << result.getErrorMessage();
        EXPECT_EQ (map.binding (cases[i].slot), cases[i].expected) << "case " << i;
    }
}

TEST_F (ControllerMapProfiles, RestoredProfileAndName)
{
    const juce::String hundred = juce::String::repeatedString ("abcdefghij", 10);
    // A void value, used to tell a property that is present without a value from one that is
    // missing.
    const juce::var absent;

    // A built-in profile does not take the saved name: once edited it is "Custom controller".
    const struct
    {
        // A missing profile counts as custom, 2, but a void one as generic, 0. Numbers are cut to
        // whole ones and held in the range 0 to 2: 1.9 gives 1, 7 gives 2 and -3 gives 0. An empty
        // or void name falls back to "Custom controller", and 100 characters are cut to 80.
        bool hasProfile;
        juce::var profile;
        bool hasName;
        juce::var name;
        int expectedProfile;
        juce::String expectedName;
    } cases[] = {
        { false, absent, true, "Rig", 2, "Rig" },
        { true, absent, true, "Rig", 0, "Custom controller" },
        { true, "", true, "Rig", 0, "Custom controller" },
        { true, 1, true, "Rig", 1, "Custom controller" },
        { true, "2", true, "Rig", 2, "Rig" },
        { true, 7, true, "Rig", 2, "Rig" },
        { true, -3, true, "Rig", 0, "Custom controller" },
        { true, 1.9, true, "Rig", 1, "Custom controller" },
        { true, 2, false, absent, 2, "Custom controller" },
        { true, 2, true, "", 2, "Custom controller" },
        { true, 2, true, absent, 2, "Custom controller" },
        { true, 2, true, hundred, 2, hundred.substring (0, 80) },
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        auto tree = namedAkaiTree();
        // Both properties come off first, so a case that sets neither really tests their absence.
        tree.removeProperty ("profile", nullptr);
        tree.removeProperty ("name", nullptr);
        if (cases[i].hasProfile)
            tree.setProperty ("profile", cases[i].profile, nullptr);
        if (cases[i].hasName)
            tree.setProperty ("name", cases[i].name, nullptr);

        // Armed in each round, so that the restore has a wait to end.
        map.beginLearn (2);
        ASSERT_TRUE (map.restoreState (tree).wasOk()) << "case " << i;
        EXPECT_EQ (map.profile.load(), cases[i].expectedProfile) << "case " << i;
        EXPECT_EQ (map.learnSlot.load(), -1);
        EXPECT_EQ (map.status.load(), 6);

        // The edit makes the saved name visible: a built-in profile shows its own name until it is
        // changed. The profile number is checked before this, as the edit may change it.
        ASSERT_TRUE (map.setBinding (5, noteSource (2, 70)).wasOk());
        EXPECT_EQ (map.profileName(), cases[i].expectedName) << "case " << i;
    }
}

TEST_F (ControllerMapProfiles, StateSurvivesTheXmlRoundTrip)
{
    map.selectAkai();
    ASSERT_TRUE (map.setBinding (9, ccSource (3, 70, 2, false)).wasOk());
    const auto saved = map.state();

    // XML attributes are text, so each number and the pickup flag come back as strings. This is
    // why restoreState has to accept "70" as well as 70.
    const auto xml = saved.createXml()->toString();
    const auto reread = juce::ValueTree::fromXml (xml);

    Map restored { "Nuvel", false, temporary.file ("other.json") };
    ASSERT_TRUE (restored.restoreState (reread).wasOk());
    EXPECT_TRUE (restored.state().isEquivalentTo (saved));
    EXPECT_EQ (restored.binding (9), ccSource (3, 70, 2, false));
}

TEST_F (ControllerMapProfiles, IntegerProperty)
{
    // A value counts if it is an int, an int64 within the int range, or text written just as an
    // int would print. 2147483647 passes and 2147483648 does not, as number or as text. A double,
    // a bool, a void, an array or an object is refused even where it could be converted.
    const std::pair<juce::var, bool> cases[] = {
        { 12, true },
        { -3, true },
        { (juce::int64) 2147483647, true },
        { (juce::int64) -2147483648LL, true },
        { (juce::int64) 2147483648LL, false },
        { (juce::int64) -2147483649LL, false },
        { "12", true },
        { "-3", true },
        { "0", true },
        { "012", false },
        { "+5", false },
        { " 5", false },
        { "5 ", false },
        { "1.0", false },
        { "", false },
        { "2147483648", false },
        { "x", false },
        { 1.0, false },
        { true, false },
        { juce::var(), false },
        { juce::var (juce::Array<juce::var> { 1 }), false },
        { juce::var (new juce::DynamicObject()), false },
    };

    for (const auto& [value, expected] : cases)
        EXPECT_EQ (Map::integerProperty (value), expected) << value.toString();
}

TEST_F (ControllerMapProfiles, BuiltInProfiles)
{
    // Choosing a built-in profile ends a wait and sets the status back to 0.
    map.beginLearn (3);
    map.selectAkai();
    expectBindings (map, akaiColumn (false));
    EXPECT_EQ (map.profileName(), "Akai MPK mini IV");
    EXPECT_EQ (map.learnSlot.load(), -1);
    EXPECT_EQ (map.status.load(), 0);

    // The second argument gives this map a strum plate, which makes slot 16 active and lets the
    // Akai profile fill it.
    Map withStrumPlate { "Nuvel", true, temporary.file ("strum.json") };
    withStrumPlate.selectAkai();
    expectBindings (withStrumPlate, akaiColumn (true));

    map.selectGeneric();
    expectBindings (map, {});
    EXPECT_EQ (map.profileName(), "Generic keyboard");
}

TEST_F (ControllerMapProfiles, LegacyBindingsAreSanitisedWithoutMessages)
{
    auto legacy = akaiColumn (false);
    legacy[3] = noteSource (10, 36);        // same note as pad 1: the lower slot wins
    legacy[8] = ccSource (10, 64);          // reserved
    legacy[9] = noteSource (1, 25);         // knobs take controllers only
    // Mode 5 is out of range, and so is channel 0 in the next entry. Each costs its slot the
    // binding but leaves the others alone.
    legacy[10] = { Map::controlChange, 1, 26, 5, false };
    legacy[11] = ccSource (0, 27);
    legacy[16] = ccSource (1, 1);           // no strum plate

    map.beginLearn (4);
    // The first flag covers the pads and the second the knobs. With both on, the legacy list
    // replaces the old bindings of both groups.
    map.applyLegacy (legacy, true, true);

    auto expected = akaiColumn (false);
    expected[3] = expected[8] = expected[9] = expected[10] = expected[11] = Binding {};
    expectBindings (map, expected);
    EXPECT_EQ (map.profile.load(), Map::customProfile);
    EXPECT_EQ (map.learnSlot.load(), -1);
    EXPECT_EQ (map.status.load(), 6);

    // The map is filled again so that the empty result has something to replace.
    map.selectAkai();
    Map::Bindings nothingValid {};
    nothingValid[8] = ccSource (1, 121);
    // Kind unassigned with channel 40 is no binding. With controller 121 refused too, nothing is
    // left, and the profile becomes generic and not custom.
    nothingValid[2] = { Map::unassigned, 40, 0, 0, true };
    map.applyLegacy (nothingValid, true, true);
    expectBindings (map, {});
    EXPECT_EQ (map.profile.load(), Map::genericProfile);
}

TEST_F (ControllerMapProfiles, ALegacyRebuildLeavesTheSlotsOfItsSwitchedOffGroupAlone)
{
    map.selectAkai();
    // Gives pad 2 the source that legacy knob 6 will ask for: channel 2, controller 24 + 6 = 30.
    ASSERT_TRUE (map.setBinding (2, ccSource (2, 30)).wasOk());

    Map::Bindings legacy {};
    legacy[0] = noteSource (1, 60); // the pads' switch is off
    for (int knob = 0; knob < 8; ++knob)
        legacy[(size_t) (8 + knob)] = ccSource (2, 24 + knob, 2, false);

    map.beginLearn (5);
    // Only the knobs are rebuilt. The note for pad 0 in the list is ignored, and the pads keep
    // what they had, pad 2 with its edit included.
    map.applyLegacy (legacy, false, true);

    // A slot that keeps its binding keeps its source: the legacy knob on it stays unassigned.
    auto expected = akaiColumn (false);
    expected[2] = ccSource (2, 30);
    // Knob 6 loses to pad 2, which still holds controller 30 on channel 2. The other seven knobs
    // take their legacy sources with mode 2 and without pickup.
    for (int knob = 0; knob < 8; ++knob)
        expected[(size_t) (8 + knob)] = knob == 6 ? Binding {} : legacy[(size_t) (8 + knob)];
    expectBindings (map, expected);
    EXPECT_EQ (map.profileName(), "Custom controller");
    EXPECT_EQ (map.learnSlot.load(), -1);
    EXPECT_EQ (map.status.load(), 6);

    // With neither switch on nothing changes, not even a learn in progress.
    const auto before = map.state();
    map.beginLearn (5);
    map.applyLegacy (legacy, false, false);
    EXPECT_TRUE (map.state().isEquivalentTo (before));
    EXPECT_EQ (map.learnSlot.load(), 5);
}
