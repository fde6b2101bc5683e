#include "EditorTestSupport.h"
#include "OfflineDriver.h"
#include "chords/MidiClipFile.h"
#include "editor/ClipDragSource.h"
#include "editor/ClipFiles.h"
#include "editor/TakeStrip.h"

#include <cstdlib>
#include <optional>
#include <vector>

// The take strip and the chord display's drag, in Nuvel's window: what a drag and a save write,
// and that nothing is written while nothing was played. Every file goes to a temporary folder;
// the drag and the save dialog are replaced by recorders. Pictures go to build/test-output.

using namespace editorTests;
using nuvel::editor::ClipDragSource;
using nuvel::editor::ClipFiles;
using nuvel::editor::TakeStrip;

namespace
{
constexpr int64_t bar = 96000; // at 48 kHz and the default 120 BPM

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

/** The note-ons of a MIDI file's first track, each as (tick, key). */
std::vector<std::pair<int, int>> noteOnsIn (const juce::File& file, int& ticksPerQuarterNote)
{
    juce::FileInputStream stream (file);
    juce::MidiFile midi;
    if (! stream.openedOk() || ! midi.readFrom (stream) || midi.getNumTracks() != 1)
        return {};

    ticksPerQuarterNote = midi.getTimeFormat();
    std::vector<std::pair<int, int>> ons;
    for (const auto* event : *midi.getTrack (0))
        if (event->message.isNoteOn())
            ons.emplace_back ((int) event->message.getTimeStamp(), event->message.getNoteNumber());
    return ons;
}

int noteOnsOf (const nuvel::Clip& clip)
{
    int count = 0;
    for (const auto& event : clip.events)
        count += (event.status & 0xf0) == 0x90 ? 1 : 0;
    return count;
}

class TakeStripTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        auto& files = strip().files;
        files.folder = folder;
        files.startDrag = [this] (const juce::File& file, juce::Component&) { dragged.push_back (file); };
        files.chooseFileToSave = [this] (const juce::File& suggestion, std::function<void (const juce::File&)> chosen)
        {
            suggestions.push_back (suggestion);
            chosen (saveTo);
        };
    }

    void TearDown() override
    {
        folder.deleteRecursively();
        saveTo.deleteFile();
    }

    TakeStrip& strip() { return *findFirst<TakeStrip> (canvas()); }
    ClipDragSource& handle() { return named<ClipDragSource> (strip(), "DRAG MIDI"); }
    juce::Rectangle<int> inEditor (juce::Component& component) { return editor->getLocalArea (&component, component.getLocalBounds()); }

    /** Four chords of a bar each from the first sample, the last still held, with the editor
        refreshed after each. */
    void playFourBars (OfflineDriver& driver)
    {
        const int roots[] { 60, 57, 65, 67 };
        for (int i = 0; i < 4; ++i)
        {
            driver.noteOn (i * bar, roots[i]);
            if (i < 3)
                driver.noteOff ((i + 1) * bar - bar / 8, roots[i]);
        }

        for (int i = 0; i < 4; ++i)
        {
            driver.render (i < 3 ? bar : bar - bar / 8);
            tick();
        }
    }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nuvel-takes", {}, false);
    const juce::File saveTo = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("saved-take", ".mid", false);
    std::vector<juce::File> dragged;
    std::vector<juce::File> suggestions;
};
} // namespace

TEST_F (TakeStripTest, SnapshotWithATakeOnScreen)
{
    processor.loadPreset (2);
    OfflineDriver driver (processor);
    playFourBars (driver);

    const auto image = snapshot (*editor, "editor-take.png");
    ASSERT_NO_FATAL_FAILURE (savePng (strip().createComponentSnapshot (strip().getLocalBounds(), true, 2.0f), "take-strip.png"));

    // The chord notes in the roll's upper part, the bass apart in its lowest lane, the handle lit.
    const auto roll = inEditor (*findFirst<nuvel::editor::ClipRoll> (strip()));
    const auto handleArea = inEditor (handle());
    EXPECT_GT (countNear (image, roll.withTrimmedBottom (roll.getHeight() / 2), nuvel::editor::deepColour, 10), 60) << "chord notes";
    EXPECT_GT (countNear (image, roll.withTrimmedTop (roll.getHeight() - 9), nuvel::editor::mutedColour, 10), 60) << "bass notes";
    EXPECT_TRUE (near (image.getPixelAt (handleArea.getRight() - 4, handleArea.getY() + 4), nuvel::editor::deepColour, 2)) << "lit handle";
    EXPECT_EQ (named<juce::ComboBox> (strip(), "Takes").getText(), juce::String (juce::CharPointer_UTF8 ("0:00 \xc2\xb7 4 bars")));
    EXPECT_TRUE (near (image.getPixelAt (635, 147), nuvel::editor::limeColour, 2)) << "the last chord still sounds";
}

TEST_F (TakeStripTest, DragAndSaveWriteTheSameReadableMidiFile)
{
    OfflineDriver driver (processor);
    playFourBars (driver);
    driver.render (bar);
    tick();
    EXPECT_EQ (named<juce::ComboBox> (strip(), "Takes").getText(), juce::String (juce::CharPointer_UTF8 ("0:00 \xc2\xb7 5 bars")))
        << "a held chord lengthens the take shown";
    driver.noteOff (driver.renderedSamples(), 67);
    driver.render (bar / 4);
    tick();

    dragOut (handle());
    ASSERT_EQ (dragged.size(), 1u) << "one file per drag, however far it moves";
    const auto file = dragged.front();
    EXPECT_EQ (file.getParentDirectory(), folder);
    EXPECT_TRUE (file.getFileName().startsWith ("nuvel-take-")) << file.getFileName();

    const auto clip = processor.clipOfTake (0);
    EXPECT_EQ (bytesOf (file), midiFileOf (clip)) << "the take as it is";

    int ticksPerQuarterNote = 0;
    const auto ons = noteOnsIn (file, ticksPerQuarterNote);
    EXPECT_EQ (ticksPerQuarterNote, 960);
    EXPECT_EQ ((int) ons.size(), noteOnsOf (clip));
    ASSERT_FALSE (ons.empty());
    EXPECT_EQ (ons.front().first, 0) << "starts at its first note";
    EXPECT_EQ (ons.back().first, 3 * 4 * 960) << "the fourth chord on the fourth bar";

    // The same take dragged again is the same file; saving writes the same bytes where chosen.
    dragOut (handle());
    ASSERT_EQ (dragged.size(), 2u);
    EXPECT_EQ (dragged.back(), file);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);

    click (named<juce::Button> (strip(), "SAVE MIDI"));
    ASSERT_EQ (suggestions.size(), 1u);
    EXPECT_EQ (suggestions.front().getFileExtension(), ".mid");
    EXPECT_EQ (bytesOf (saveTo), bytesOf (file));
}

TEST_F (TakeStripTest, NothingPlayedDimsTheHandleAndWritesNothing)
{
    const auto expectNothingToTake = [this] (const char* when)
    {
        tick();
        const auto image = snapshot (*editor);
        const auto handleArea = inEditor (handle());
        EXPECT_FALSE (handle().isAvailable()) << when;
        EXPECT_TRUE (handle().getTooltip().startsWith ("Nothing played yet")) << when;
        EXPECT_TRUE (near (image.getPixelAt (handleArea.getRight() - 4, handleArea.getY() + 4), nuvel::editor::surfaceColour, 2)) << when;
        EXPECT_FALSE (named<juce::Button> (strip(), "SAVE MIDI").isEnabled()) << when;
        EXPECT_EQ (named<juce::ComboBox> (strip(), "Takes").getText(), "No takes yet") << when;

        dragOut (handle());
        runClickHandler (named<juce::Button> (strip(), "SAVE MIDI"));
        EXPECT_TRUE (dragged.empty()) << when;
        EXPECT_TRUE (suggestions.empty()) << when;
        EXPECT_FALSE (folder.exists()) << when;
    };

    expectNothingToTake ("before playing");

    OfflineDriver driver (processor);
    driver.noteOn (0, 60);
    driver.noteOff (bar / 2, 60);
    driver.render (bar);
    tick();
    ASSERT_TRUE (handle().isAvailable());

    click (named<juce::Button> (strip(), "CLEAR"));
    EXPECT_TRUE (processor.collectTakes().takes().empty());
    expectNothingToTake ("after CLEAR");
}

TEST_F (TakeStripTest, TakeMenuOffersTheNewestTakeFirst)
{
    // Two takes apart by more than two bars of silence, the second beginning 6.25 s in.
    OfflineDriver driver (processor);
    driver.noteOn (0, 60);
    driver.noteOff (bar / 2, 60);
    driver.noteOn (300000, 62);
    driver.noteOff (300000 + bar / 2, 62);
    driver.render (300000 + bar);
    tick();

    auto& menu = named<juce::ComboBox> (strip(), "Takes");
    const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));
    ASSERT_EQ (menu.getNumItems(), 2);
    EXPECT_EQ (menu.getItemText (0), "0:06" + dot + "1 bar");
    EXPECT_EQ (menu.getItemText (1), "0:00" + dot + "1 bar");
    EXPECT_EQ (menu.getSelectedItemIndex(), 0) << "the newest is offered";

    // An older take stays chosen while more is played into the newest, until a new take begins.
    menu.setSelectedItemIndex (1, juce::sendNotificationSync);
    driver.noteOn (driver.renderedSamples(), 64);
    driver.noteOff (driver.renderedSamples() + bar / 2, 64);
    driver.render (bar);
    tick();
    dragOut (handle());
    ASSERT_EQ (dragged.size(), 1u);
    EXPECT_EQ (bytesOf (dragged.back()), midiFileOf (processor.clipOfTake (0)));

    driver.noteOn (driver.renderedSamples() + 3 * bar, 65);
    driver.render (4 * bar);
    tick();
    EXPECT_EQ (menu.getNumItems(), 3);
    EXPECT_EQ (menu.getSelectedItemIndex(), 0);
    dragOut (handle());
    EXPECT_EQ (bytesOf (dragged.back()), midiFileOf (processor.clipOfTake (2)));
}

TEST_F (TakeStripTest, ChordDisplayDragsTheSoundingChordAsOneBar)
{
    auto& chord = named<ClipDragSource> (canvas(), "Chord");
    tick();
    EXPECT_FALSE (chord.isAvailable());
    dragOut (chord);
    EXPECT_TRUE (dragged.empty()) << "no chord, no file";
    EXPECT_FALSE (folder.exists());

    OfflineDriver driver (processor);
    driver.noteOn (0, 62);
    driver.render (4096);
    tick();
    ASSERT_TRUE (chord.isAvailable());

    dragOut (chord);
    ASSERT_EQ (dragged.size(), 1u);
    EXPECT_TRUE (dragged.front().getFileName().startsWith ("nuvel-chord-")) << dragged.front().getFileName();
    EXPECT_EQ (bytesOf (dragged.front()), midiFileOf (processor.clipOfSoundingChord()));

    const auto sounding = processor.performer.soundingChord();
    int ticksPerQuarterNote = 0;
    const auto ons = noteOnsIn (dragged.front(), ticksPerQuarterNote);
    EXPECT_EQ ((int) ons.size(), sounding.count + (sounding.bass >= 0 ? 1 : 0)) << "the chord and its bass";
    for (const auto& [tickOfNote, key] : ons)
        EXPECT_EQ (tickOfNote, 0) << key;
}

TEST (ClipFiles, UserCacheFolderFollowsXdgCacheHome)
{
    struct Case
    {
        const char* xdgCacheHome; // nullptr: not set
        juce::String expected;
    };

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto absolute = home.getChildFile ("elsewhere").getFullPathName();
    const Case cases[] {
        { nullptr, home.getChildFile (".cache/nuvel/takes").getFullPathName() },
        { absolute.toRawUTF8(), absolute + "/nuvel/takes" },
        { "relative/cache", home.getChildFile (".cache/nuvel/takes").getFullPathName() },
    };

    const auto* before = std::getenv ("XDG_CACHE_HOME");
    const std::optional<std::string> saved = before != nullptr ? std::optional<std::string> (before) : std::nullopt;

    for (const auto& c : cases)
    {
        if (c.xdgCacheHome != nullptr)
            setenv ("XDG_CACHE_HOME", c.xdgCacheHome, 1);
        else
            unsetenv ("XDG_CACHE_HOME");

        EXPECT_EQ (ClipFiles::userCacheFolder().getFullPathName(), c.expected) << (c.xdgCacheHome ? c.xdgCacheHome : "unset");
    }

    if (saved)
        setenv ("XDG_CACHE_HOME", saved->c_str(), 1);
    else
        unsetenv ("XDG_CACHE_HOME");

    EXPECT_TRUE (ClipFiles().folder.isAChildOf (home)) << "the tests' own home, never the user's";
}

TEST (ClipFiles, KeepsOnlyTheNewestOfItsOwnFiles)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nuvel-takes", {}, false);
    ASSERT_TRUE (folder.createDirectory().wasOk());

    // Forty older files of its own, a minute apart, and two of somebody else's.
    const auto now = juce::Time::getCurrentTime();
    for (int i = 0; i < 40; ++i)
    {
        const auto file = folder.getChildFile ("nuvel-take-old" + juce::String (i) + ".mid");
        ASSERT_TRUE (file.replaceWithText ("x"));
        file.setLastModificationTime (now - juce::RelativeTime::minutes (100 - i));
    }
    for (const auto* name : { "notes.txt", "song.mid" })
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("x"));

    nuvel::Clip clip;
    clip.events = { { 0, 0, 0, 0, 120.0, false }, { 0, 0x90, 60, 100, 0.0, false }, { 960, 0x80, 60, 0, 0.0, false } };
    clip.length = 960;

    ClipFiles files;
    files.folder = folder;
    const auto written = files.writeToFolder (clip, "take");
    ASSERT_TRUE (written.existsAsFile());

    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "nuvel-*.mid").size(), ClipFiles::filesKept);
    EXPECT_FALSE (folder.getChildFile ("nuvel-take-old8.mid").exists()) << "the oldest go";
    EXPECT_TRUE (folder.getChildFile ("nuvel-take-old9.mid").exists());
    EXPECT_TRUE (folder.getChildFile ("notes.txt").exists()) << "not its own";
    EXPECT_TRUE (folder.getChildFile ("song.mid").exists()) << "not its own";

    // A clip with nothing to play writes nothing.
    nuvel::Clip tempoOnly;
    tempoOnly.events = { { 0, 0, 0, 0, 120.0, false } };
    EXPECT_EQ (files.writeToFolder (tempoOnly, "chord"), juce::File());

    folder.deleteRecursively();
}
