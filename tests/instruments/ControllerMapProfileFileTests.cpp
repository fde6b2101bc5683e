/*
 * Follows a controller profile to disk and back. saveProfile and makeDefault write one line of
 * JSON; readProfile turns a file into a ValueTree, or an invalid tree if the form is wrong;
 * restoreState then judges ranges and duplicates before the map takes anything over. loadProfile
 * and loadDefaultProfile share that path but differ in the profile and name they leave behind, and
 * in whether a failure is reported. Most tests start from the JSON of the Akai setup, change one
 * thing, and check both the result and what the map kept.
 */
#include "ControllerMapTestSupport.h"
#include "Deadline.h"

#include <functional>
#include <random>

using namespace controllerTests;

namespace
{
const juce::String notAProfile { "This file is not a valid Corvane/Nuvel controller profile." };

// Adds to MapTest the helpers that turn a profile into JSON, write edited JSON back and read a
// file's exact bytes.
class ControllerMapProfileFiles : public MapTest
{
protected:
    /** The profile file of the Akai setup, parsed, for tests that edit it before writing it back. */
    juce::var akaiJson()
    {
        // A map of its own does the saving, so the fixture's map stays untouched. Each call parses
        // the file anew, which gives the caller a separate object: copies of a juce::var share
        // their object, and an edit through one would show in the other.
        Map source { "Nuvel", false, temporary.file ("source.json") };
        source.selectAkai();
        const auto file = temporary.file ("akai.json");
        EXPECT_TRUE (source.saveProfile (file).wasOk());
        return juce::JSON::parse (file.loadFileAsString());
    }

    // Writes the JSON on one line. A second call with the same name replaces the first file, so a
    // test that needs two at once must name them, as FailedLoadChangesNothing does.
    juce::File writeJson (const juce::var& json, const juce::String& name = "edited.json")
    {
        const auto file = temporary.file (name);
        EXPECT_TRUE (file.replaceWithText (juce::JSON::toString (json, true)));
        return file;
    }

    // Reads raw bytes because loadFileAsString takes a byte-order mark away, and a test that looks
    // for one would then pass regardless.
    static juce::String bytesOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        EXPECT_TRUE (file.loadFileAsData (data));
        return juce::String::fromUTF8 (static_cast<const char*> (data.getData()), (int) data.getSize());
    }
};

using Edit = std::function<void (juce::var&)>;

// The edit changes the object behind the var in place. The lambda keeps a copy of the value but
// only the pointer to the member name, so pass a string literal that outlives the edit.
Edit setMember (const char* member, juce::var value)
{
    return [=] (juce::var& json) { json.getDynamicObject()->setProperty (member, value); };
}

// The index is the position in the array. In a file the map has written it equals the slot number,
// until an edit changes "slot" itself.
Edit setBindingMember (int index, const char* member, juce::var value)
{
    return [=] (juce::var& json) { json["bindings"][index].getDynamicObject()->setProperty (member, value); };
}

Edit removeBindingMember (int index, const char* member)
{
    return [=] (juce::var& json) { json["bindings"][index].getDynamicObject()->removeProperty (member); };
}
} // namespace

TEST_F (ControllerMapProfileFiles, WrittenFileIsOneLineOfJsonWithoutLineBreaks)
{
    map.selectAkai();
    ASSERT_TRUE (map.makeDefault().wasOk());

    // The comparison is byte for byte, so the member order and the single space after each colon
    // and comma are part of the format.
    juce::String expected { "{\"format\": \"BrenicInstrumentsController\", \"version\": 1, \"profile\": 1, \"name\": \"Akai MPK mini IV\", \"bindings\": [" };
    for (int slot = 0; slot < 17; ++slot)
    {
        // Pads 0 to 7 hold notes 36 to 43 on channel 10. Knobs 8 to 15 hold controllers 24 to 31
        // on channel 1, as 16 + 8 = 24. Slot 16 is written too, unassigned with channel 1 and
        // number 0.
        const auto isPad = slot < 8;
        const auto isKnob = slot >= 8 && slot < 16;
        expected << (slot > 0 ? ", " : "") << "{\"slot\": " << slot
                 << ", \"kind\": " << (isPad ? 1 : isKnob ? 2 : 0)
                 << ", \"channel\": " << (isPad ? 10 : 1)
                 << ", \"number\": " << (isPad ? 36 + slot : isKnob ? 16 + slot : 0)
                 << ", \"mode\": 0, \"pickup\": true}";
    }
    expected << "]}";

    EXPECT_EQ (bytesOf (defaultFile()), expected);

    // Line breaks inside the name are escaped, so the file never holds one, and there is no byte-order mark.
    auto tree = map.state();
    tree.setProperty ("name", juce::String (juce::CharPointer_UTF8 ("Live\r\nrig \xc3\xa9")), nullptr);
    const auto file = temporary.file ("escaped.json");
    ASSERT_TRUE (Map::writeProfile (file, tree).wasOk());

    const auto text = bytesOf (file);
    EXPECT_TRUE (text.contains ("\"name\": \"Live\\r\\nrig \\u00e9\""));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_TRUE (text.startsWithChar ('{'));
    EXPECT_TRUE (text.endsWithChar ('}'));
    EXPECT_EQ (Map::readProfile (file)["name"].toString(), juce::String (juce::CharPointer_UTF8 ("Live\r\nrig \xc3\xa9")));
}

TEST_F (ControllerMapProfileFiles, ReadProfileRefusesWhatIsNotExactlyAProfile)
{
    // Each case makes one edit to a profile that is otherwise readable. The reader goes by JSON
    // type and not just by value: version 1.0 and version "1" are both refused, although
    // restoreState takes the text "1" from a tree.
    const struct
    {
        Edit edit;
        const char* why;
    } cases[] = {
        { setMember ("format", "BrenicInstrumentsControllers"), "other format" },
        { [] (juce::var& j) { j.getDynamicObject()->removeProperty ("format"); }, "no format" },
        { setMember ("version", "1"), "version as text" },
        { setMember ("version", 1.0), "version as a double" },
        { setMember ("version", 2), "version 2" },
        { [] (juce::var& j) { j.getDynamicObject()->removeProperty ("version"); }, "no version" },
        { [] (juce::var& j) { j["bindings"].getArray()->removeLast(); }, "16 bindings" },
        { [] (juce::var& j) { const auto first = j["bindings"][0]; j["bindings"].getArray()->add (first); }, "18 bindings" },
        { setMember ("bindings", "none"), "bindings not an array" },
        { [] (juce::var& j) { j["bindings"].getArray()->set (4, 5); }, "binding not an object" },
        { setBindingMember (3, "pickup", 1), "pickup as a number" },
        { setBindingMember (3, "slot", "3"), "slot as text" },
        { setBindingMember (3, "kind", 1.0), "kind as a double" },
        { removeBindingMember (3, "mode"), "missing mode" },
    };

    auto json = akaiJson();
    // Shows that the unedited file is readable, so each refusal below comes from its edit.
    ASSERT_TRUE (Map::readProfile (writeJson (json)).isValid());

    for (const auto& c : cases)
    {
        // Printing and parsing again makes a deep copy. Copying the var would share the object,
        // and the edits of one case would pile up in the next.
        auto edited = juce::JSON::parse (juce::JSON::toString (json));
        c.edit (edited);
        EXPECT_FALSE (Map::readProfile (writeJson (edited)).isValid()) << c.why;
    }

    // Empty text, JSON that is cut short, and JSON whose top level is not an object.
    const auto text = temporary.file ("text.json");
    for (const char* content : { "", "{", "[1, 2]", "\"profile\"", "{\"format\": \"BrenicInstrumentsController\"" })
    {
        ASSERT_TRUE (text.replaceWithText (content));
        EXPECT_FALSE (Map::readProfile (text).isValid()) << content;
    }

    // A missing file and a folder give the same invalid tree as bad content.
    EXPECT_FALSE (Map::readProfile (temporary.file ("missing.json")).isValid());
    EXPECT_FALSE (Map::readProfile (temporary.folder).isValid());
}

TEST_F (ControllerMapProfileFiles, ReadProfileLeavesRangesToTheRestoreAndKeepsWhatTheFileSays)
{
    // Slot 40 is a whole number, so the form is right and the reader lets it through; the range
    // check in restoreState refuses it.
    auto json = akaiJson();
    json.getDynamicObject()->removeProperty ("profile");
    json.getDynamicObject()->setProperty ("name", 12);
    json["bindings"][3].getDynamicObject()->setProperty ("slot", 40);

    const auto tree = Map::readProfile (writeJson (json));
    ASSERT_TRUE (tree.isValid());
    // A missing "profile" becomes a property that is present but void. The difference counts on
    // restore: a void profile gives the generic one, an absent property the custom one.
    EXPECT_TRUE (tree.hasProperty ("profile"));
    EXPECT_TRUE (tree["profile"].isVoid());
    EXPECT_EQ ((int) tree["name"], 12);
    EXPECT_EQ ((int) tree.getChild (3)["slot"], 40);
    EXPECT_EQ (map.restoreState (tree).getErrorMessage(), "Duplicate or invalid controller slot.");
}

TEST_F (ControllerMapProfileFiles, FilesUpTo65536BytesAreRead)
{
    const auto compact = juce::JSON::toString (akaiJson(), true);
    const auto file = temporary.file ("padded.json");

    for (const auto& [size, readable] : { std::pair { 65536, true }, std::pair { 65537, false } })
    {
        // Leading spaces are valid JSON, so the size is the one thing that differs. The padding is
        // counted in UTF-8 bytes, the unit of the limit: 65536 is read and 65537 is not.
        const auto padded = juce::String::repeatedString (" ", size - (int) compact.getNumBytesAsUTF8()) + compact;
        ASSERT_TRUE (file.replaceWithText (padded));
        ASSERT_EQ (file.getSize(), size);
        EXPECT_EQ (Map::readProfile (file).isValid(), readable) << size;
    }
}

TEST_F (ControllerMapProfileFiles, DamagedTextIsRefusedBeforeTheJsonReaderSeesIt)
{
    const auto valid = juce::JSON::toString (akaiJson(), true).toStdString();
    // The text searched for is 9 characters long, so nameAt is the first character of the name and
    // the damage lands inside a JSON string.
    const auto nameAt = valid.find ("\"name\": \"") + 9;
    const auto file = temporary.file ("damaged.json");
    // Writes bytes and not a juce::String, since neither broken UTF-8 nor a NUL would come through
    // a string unchanged.
    const auto write = [&] (const std::string& bytes) { ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size())); };

    // Bad UTF-8 or a NUL inside the name, and a file of nothing but brackets, which would take
    // the reader's recursion through the stack.
    for (const auto* damage : { "\xbb", "\xc0\xaf", "\xed\xa0\x80", "\xe2\x82" })
    {
        write (valid.substr (0, nameAt) + damage + valid.substr (nameAt));
        EXPECT_EQ (map.loadProfile (file).getErrorMessage(), notAProfile) << damage;
    }

    // The length argument is needed: without it the constructor stops at the NUL and nothing would
    // be inserted.
    write (valid.substr (0, nameAt) + std::string ("\0", 1) + valid.substr (nameAt));
    EXPECT_EQ (map.loadProfile (file).getErrorMessage(), notAProfile) << "NUL";
    // 60000 bytes are below the limit of 65536, so the refusal comes from the nesting and not from
    // the size.
    write (std::string (60000, '['));
    EXPECT_EQ (map.loadProfile (file).getErrorMessage(), notAProfile) << "deep nesting";
    EXPECT_EQ (map.profile.load(), Map::genericProfile);

    // A byte-order mark in front of clean text is only a mark.
    write ("\xef\xbb\xbf" + valid);
    EXPECT_TRUE (map.loadProfile (file).wasOk());
    EXPECT_EQ (map.binding (0), noteSource (10, 36));
}

TEST_F (ControllerMapProfileFiles, RandomDamageNeverHangsAndNeverHalfLoads)
{
    const auto valid = juce::JSON::toString (akaiJson(), true).toStdString();
    const auto file = temporary.file ("fuzzed.json");
    // The fixed seed produces the same 500 files on each run, so a failure can be repeated.
    std::mt19937 random (99);

    for (int i = 0; i < 500; ++i)
    {
        auto bytes = valid;
        const char* pieces[] { "[", "{", "]", "\"", "\\", "\\u", "\xbb", "\xc3", "\x00", "99999999999999999999", "-", "." };
        for (int insertions = 0; insertions < 4; ++insertions)
        {
            // The "\x00" entry turns into an empty string here, because the constructor stops at
            // the NUL. The next line puts a real NUL byte in its place.
            const std::string piece (pieces[random() % std::size (pieces)]);
            bytes.insert (random() % bytes.size(), piece.empty() ? std::string (1, '\0') : piece);
        }
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));

        // Starting from the generic profile makes a half-done load visible. Some damage, such as a
        // dot inside the name, leaves a valid file, so a load may succeed; only a failed one must
        // leave the profile as it was.
        map.selectGeneric();
        finishesWithin (std::chrono::seconds (10), [&]
        {
            if (map.loadProfile (file).failed())
            {
                EXPECT_EQ (map.profile.load(), Map::genericProfile) << bytes;
            }
        }, "loading a damaged profile");
    }
}

TEST_F (ControllerMapProfileFiles, SavedProfileLoadsBackAsACustomProfileNamedAfterTheFile)
{
    map.selectAkai();
    const auto file = temporary.file ("My pads.json");
    ASSERT_TRUE (map.saveProfile (file).wasOk());
    // Saving does not turn the map into a custom profile, and the file records the built-in number
    // 1. It is loading that makes the profile custom.
    EXPECT_EQ (map.profile.load(), Map::akaiProfile);

    const auto saved = juce::JSON::parse (file.loadFileAsString());
    EXPECT_EQ (saved["name"].toString(), "My pads");
    EXPECT_EQ ((int) saved["profile"], 1);

    Map loaded { "Nuvel", false, temporary.file ("other-default.json") };
    // A wait is armed so that the test can see a successful load end it.
    loaded.beginLearn (4);
    ASSERT_TRUE (loaded.loadProfile (file).wasOk());
    EXPECT_EQ (loaded.profile.load(), Map::customProfile);
    EXPECT_EQ (loaded.profileName(), "My pads");
    EXPECT_EQ (loaded.learnSlot.load(), -1);
    EXPECT_EQ (loaded.status.load(), 6);
    for (int slot = 0; slot < Map::numSlots; ++slot)
        EXPECT_EQ (loaded.binding (slot), map.binding (slot)) << slot;

    // The copy still has "My pads" inside. The name shown after loading comes from the file name,
    // cut from 100 characters to 80.
    const auto longName = temporary.file (juce::String::repeatedString ("n", 100) + ".json");
    ASSERT_TRUE (file.copyFileTo (longName));
    ASSERT_TRUE (loaded.loadProfile (longName).wasOk());
    EXPECT_EQ (loaded.profileName(), juce::String::repeatedString ("n", 80));
}

TEST_F (ControllerMapProfileFiles, FailedLoadChangesNothing)
{
    auto json = akaiJson();
    // With 16 bindings left this file fails in the reader. The next one is well formed but gives
    // slot 1 the note 36 of slot 0, so it fails later, in the restore. Neither stage may leave a
    // trace.
    json["bindings"].getArray()->removeLast();
    const auto shortFile = writeJson (json, "short.json");

    json = akaiJson();
    json["bindings"][1].getDynamicObject()->setProperty ("number", 36);
    const auto duplicateFile = writeJson (json, "duplicate.json");

    map.selectAkai();
    map.beginLearn (2);
    const auto before = map.state();

    EXPECT_EQ (map.loadProfile (shortFile).getErrorMessage(), notAProfile);
    EXPECT_EQ (map.loadProfile (temporary.file ("missing.json")).getErrorMessage(), notAProfile);
    EXPECT_EQ (map.loadProfile (duplicateFile).getErrorMessage(), "Controller profile assigns one source to multiple controls.");
    // The state tree does not hold the waiting slot, so that needs the check of its own below.
    EXPECT_TRUE (map.state().isEquivalentTo (before));
    EXPECT_EQ (map.learnSlot.load(), 2);
}

TEST_F (ControllerMapProfileFiles, StartupDefaultKeepsItsOwnProfileAndName)
{
    map.selectAkai();
    ASSERT_TRUE (map.makeDefault().wasOk());
    EXPECT_EQ (map.profile.load(), Map::akaiProfile);

    Map fresh { "Nuvel", false, defaultFile() };
    // The constructor does not read the default file; its contents apply once loadDefaultProfile
    // is called.
    EXPECT_EQ (fresh.profile.load(), Map::genericProfile);
    fresh.loadDefaultProfile();
    // Unlike loadProfile, this keeps the stored profile number and does not name the setup after
    // the file.
    EXPECT_EQ (fresh.profileName(), "Akai MPK mini IV");
    EXPECT_EQ (fresh.binding (8), ccSource (1, 24));

    // Without "profile" the default counts as Generic keyboard, but its bindings still apply.
    auto json = juce::JSON::parse (defaultFile().loadFileAsString());
    json.getDynamicObject()->removeProperty ("profile");
    ASSERT_TRUE (defaultFile().replaceWithText (juce::JSON::toString (json, true)));

    Map withoutProfile { "Nuvel", false, defaultFile() };
    withoutProfile.loadDefaultProfile();
    EXPECT_EQ (withoutProfile.profile.load(), Map::genericProfile);
    EXPECT_EQ (withoutProfile.profileName(), "Generic keyboard");
    EXPECT_EQ (withoutProfile.binding (0), noteSource (10, 36));
}

TEST_F (ControllerMapProfileFiles, MissingOrBrokenDefaultIsIgnoredSilently)
{
    map.loadDefaultProfile();
    EXPECT_EQ (map.profile.load(), Map::genericProfile);
    // Status 0 shows that the failed load left no message, whether the file is missing or broken.
    EXPECT_EQ (map.status.load(), 0);

    ASSERT_TRUE (defaultFile().replaceWithText ("{\"format\": \"BrenicInstrumentsController\"}"));
    map.loadDefaultProfile();
    EXPECT_EQ (map.profile.load(), Map::genericProfile);
    EXPECT_EQ (map.status.load(), 0);
}

TEST_F (ControllerMapProfileFiles, WriteFailuresAreReported)
{
    // A plain file where a folder is needed makes creating the directory fail.
    const auto blocker = temporary.file ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));

    Map blocked { "Nuvel", false, blocker.getChildFile ("Nuvel").getChildFile ("controller-default.json") };
    EXPECT_EQ (blocked.makeDefault().getErrorMessage(), "Could not create the controller profile directory.");

    const auto folderInTheWay = temporary.file ("taken.json");
    // Creating the inner folder creates "taken.json" as a folder as well, and a folder with
    // content cannot be replaced by a file.
    ASSERT_TRUE (folderInTheWay.getChildFile ("inside").createDirectory().wasOk());
    EXPECT_EQ (map.saveProfile (folderInTheWay).getErrorMessage(), "Could not save the controller profile.");

    // Missing parent folders are created.
    const auto nested = temporary.file ("a").getChildFile ("b").getChildFile ("controller-default.json");
    Map nestedDefault { "Nuvel", false, nested };
    EXPECT_TRUE (nestedDefault.makeDefault().wasOk());
    EXPECT_TRUE (nested.existsAsFile());
}

TEST_F (ControllerMapProfileFiles, ResetDefaultRemovesOnlyTheFile)
{
    // A learned setup that was never saved stays in force, with or without a default to remove.
    map.selectAkai();
    ASSERT_TRUE (map.setBinding (3, noteSource (2, 50)).wasOk());
    const auto setup = map.state();
    map.beginLearn (1);
    // No default file exists yet, and removing nothing counts as success. The wait on slot 1 goes
    // on as well.
    EXPECT_TRUE (map.resetDefault().wasOk());
    EXPECT_TRUE (map.state().isEquivalentTo (setup));
    EXPECT_EQ (map.learnSlot.load(), 1);

    ASSERT_TRUE (map.makeDefault().wasOk());
    EXPECT_TRUE (map.resetDefault().wasOk());
    EXPECT_FALSE (defaultFile().exists());
    EXPECT_TRUE (map.state().isEquivalentTo (setup));

    // Something that cannot be deleted: a folder with content where the file should be.
    ASSERT_TRUE (defaultFile().getChildFile ("keep").createDirectory().wasOk());
    map.selectAkai();
    EXPECT_EQ (map.resetDefault().getErrorMessage(), "Could not remove the saved controller default.");
    // After the failed removal the map still holds the Akai setup selected just before.
    EXPECT_EQ (map.profile.load(), Map::akaiProfile);
    EXPECT_EQ (map.binding (0), noteSource (10, 36));
}

TEST_F (ControllerMapProfileFiles, DefaultFileLivesInTheProductFolderUnlessOverridden)
{
    EXPECT_EQ (map.defaultFile(), defaultFile());

    // An empty File means no override, so the path is built below the user's application data
    // folder.
    const Map plain { "Nuvel", false, juce::File() };
    const auto expected = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Brenic Instruments/Nuvel/controller-default.json");
    EXPECT_EQ (plain.defaultFile(), expected);
}
