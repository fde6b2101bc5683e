/*
 * Plays notes without an audio device, refreshes the editor by hand, and checks what it then
 * draws, names and writes as MIDI files. In the fixture tests an OfflineDriver queues notes and
 * renders them, tick() lets the editor take them up, and a simulated drag or click ends in the
 * recorders that SetUp puts into the strip's files object. The order is therefore play, render,
 * tick, and only then look. The plain tests need no window: they hand clips built in place
 * straight to ClipFiles and ClipRoll. The environment, the home folder and the remembered save
 * folder are shared by the whole process, so tests that change them also tidy up.
 */
#include "EditorTestSupport.h"
#include "OfflineDriver.h"
#include "TestParameters.h"
#include "chords/MidiClipFile.h"
#include "editor/ClipDragSource.h"
#include "editor/ClipFiles.h"
#include "editor/ClipRoll.h"
#include "editor/TakeStrip.h"

#include <algorithm>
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
// Four beats of half a second are 2 s, so 2 x 48000 = 96000 samples. Positions given to the driver
// and the starts of takes count in samples, while clips and MIDI files count in ticks.
constexpr int64_t bar = 96000; // at 48 kHz and the default 120 BPM

// A file that cannot be read gives an empty block. Two such blocks are equal, so compare with a
// clip's bytes, or with a file already checked that way.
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
    // Exactly one track is required. With anything else the list comes back empty and
    // ticksPerQuarterNote keeps the caller's value, so start it at 0 and check the list before
    // using its ends.
    if (! stream.openedOk() || ! midi.readFrom (stream) || midi.getNumTracks() != 1)
        return {};

    ticksPerQuarterNote = midi.getTimeFormat();
    std::vector<std::pair<int, int>> ons;
    // JUCE's isNoteOn() does not count a note-on with velocity 0, which MIDI treats as a release,
    // so releases written that way stay out of the list.
    for (const auto* event : *midi.getTrack (0))
        if (event->message.isNoteOn())
            ons.emplace_back ((int) event->message.getTimeStamp(), event->message.getNoteNumber());
    return ons;
}

/** How the take menu shows when a take began: the time of day of its first note. */
juce::String timeOf (const nuvel::Take& take, const char* separator = ":")
{
    // beganAt is in milliseconds, as juce::Time takes it, and comes out in local time. The menu
    // uses ':' and file names use '-', since some file systems refuse a colon.
    return juce::Time (take.beganAt).formatted (juce::String ("%H") + separator + "%M");
}

// A middle dot, U+00B7, with a space on each side. CharPointer_UTF8 is needed because a
// juce::String made from a plain char pointer expects ASCII.
const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));

/** The markers of a MIDI file's first track, each as (tick, text). */
std::vector<std::pair<int, juce::String>> markersIn (const juce::File& file)
{
    juce::FileInputStream stream (file);
    juce::MidiFile midi;
    if (! stream.openedOk() || ! midi.readFrom (stream))
        return {};

    std::vector<std::pair<int, juce::String>> markers;
    // Meta event type 6 is the marker of the Standard MIDI File format. Other text events, such as
    // track names, also pass isTextMetaEvent(), so the type has to be checked as well.
    for (const auto* event : *midi.getTrack (0))
        if (event->message.isTextMetaEvent() && event->message.getMetaEventType() == 6)
            markers.emplace_back ((int) event->message.getTimeStamp(), event->message.getTextFromTextMetaEvent());
    return markers;
}

int noteOnsOf (const nuvel::Clip& clip)
{
    int count = 0;
    // The upper half of the status byte is the kind of event and the lower half the channel, so
    // 0x93 & 0xf0 = 0x90 counts too. A tempo entry with status 0 and a release with 0x80 do not.
    for (const auto& event : clip.events)
        count += (event.status & 0xf0) == 0x90 ? 1 : 0;
    return count;
}

/** Whether every mark in the names' row of a roll's picture lies within a name shown whole:
    nothing cut short is drawn between them. */
::testing::AssertionResult onlyWholeNamesDrawn (nuvel::editor::ClipRoll& roll)
{
    // The picture and the list of names have to come from the same state of the roll, so call this
    // after its last change of size or clip. With no names shown, a row 10 pixels high from y 5 is
    // searched instead, so that stray marks are found there too.
    const auto image = snapshot (roll);
    const auto shown = roll.shownNames();
    const auto row = shown.empty() ? juce::Rectangle<int> (8, 5, roll.getWidth() - 16, 10) : shown.front().area.toNearestInt();

    for (int x = 0; x < roll.getWidth(); ++x)
    {
        // A column is allowed inside the measured width of a name, with a pixel's margin on each
        // side. The width comes from the font and not from the name's area, so a mark in the spare
        // room behind a short name still counts as stray.
        const auto within = std::any_of (shown.begin(), shown.end(), [x] (const auto& name)
        {
            return (float) x >= name.area.getX() - 1.0f
                && (float) x <= name.area.getX() + nuvel::editor::font (name.size, true).getStringWidthFloat (name.name) + 1.0f;
        });
        if (! within && countNear (image, { x, row.getY(), 1, row.getHeight() }, nuvel::editor::inkColour, 60) > 0)
            return ::testing::AssertionFailure() << "a mark at x " << x << " outside every whole name";
    }
    return ::testing::AssertionSuccess();
}

// GoogleTest builds a new fixture for each test, so paths and recorders start afresh. The chord
// display's drags arrive in the same recorder as the strip's, so one list shows the files dragged
// from either.
class TakeStripTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        auto& files = strip().files;
        files.folder = folder;
        files.startDrag = [this] (const juce::File& file, juce::Component&) { dragged.push_back (file); };
        // The answer comes before this returns, where a dialog on screen would answer later, so a
        // test can look at the saved file straight after the click.
        files.chooseFileToSave = [this] (const juce::File& suggestion, std::function<void (const juce::File&)> chosen)
        {
            suggestions.push_back (suggestion);
            chosen (saveTo);
        };
    }

    void TearDown() override
    {
        // Tests that write nothing never create these two; deleting an absent path is accepted.
        folder.deleteRecursively();
        saveTo.deleteFile();
    }

    // Searches the canvas on every call. The canvas must hold a strip, as the pointer found is
    // dereferenced directly.
    TakeStrip& strip() { return *findFirst<TakeStrip> (canvas()); }
    ClipDragSource& handle() { return named<ClipDragSource> (strip(), "DRAG MIDI"); }

    /** Whether a control's text is drawn in the muted colour of the dimmed drag handle, with no
        mark darker than that, as the editor shows it now. */
    bool drawnDimmed (juce::Component& control)
    {
        const auto image = snapshot (*editor);
        const auto text = inWindow (*editor, control).reduced (3);
        // The sum of red, green and blue, from 0 to 765, serves as brightness. A single pixel more
        // than 10 below the muted colour's sum is enough to say that the text is not dimmed.
        const auto brightness = [] (juce::Colour colour) { return colour.getRed() + colour.getGreen() + colour.getBlue(); };

        for (int y = text.getY(); y < text.getBottom(); ++y)
            for (int x = text.getX(); x < text.getRight(); ++x)
                if (brightness (image.getPixelAt (x, y)) < brightness (nuvel::editor::mutedColour) - 10)
                    return false;

        // Having no dark pixel is not enough, as a blank control has none either. More than 10
        // pixels close to the muted colour show that there is text.
        return countNear (image, text, nuvel::editor::mutedColour, 8) > 10;
    }

    /** Four chords of a bar each from the first sample, the last still held, with the editor
        refreshed after each. */
    void playFourBars (OfflineDriver& driver)
    {
        // The notes are all queued before anything is rendered, at absolute positions counted from
        // 0, so the driver has to be a fresh one. The first three are released an eighth of a bar
        // early: the first sounds from 0 to 84000.
        const int roots[] { 60, 57, 65, 67 };
        for (int i = 0; i < 4; ++i)
        {
            driver.noteOn (i * bar, roots[i]);
            if (i < 3)
                driver.noteOff ((i + 1) * bar - bar / 8, roots[i]);
        }

        for (int i = 0; i < 4; ++i)
        {
            // The last pass is an eighth of a bar shorter, so rendering stops at 3 x 96000 + 84000
            // = 372000 samples, with key 67 still down. A test that needs it released has to do so
            // itself.
            driver.render (i < 3 ? bar : bar - bar / 8);
            tick();
        }
    }

    /** A take of one chord held for half a bar, the editor refreshed after it. */
    void playOneTake (OfflineDriver& driver)
    {
        // Positions count from what is already rendered, so this can follow other playing. Of the
        // 96000 samples rendered, the chord is held for the first 48000.
        driver.noteOn (driver.renderedSamples(), 60);
        driver.noteOff (driver.renderedSamples() + bar / 2, 60);
        driver.render (bar);
        tick();
    }

    // getNonexistentChildFile picks a free name and creates nothing. The folder stays absent until
    // something is written, which is what lets a test use folder.exists() to prove that no file
    // was made.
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
    // A fatal failure inside a helper leaves only the helper; the wrapper makes the test stop as
    // well.
    ASSERT_NO_FATAL_FAILURE (savePng (strip().createComponentSnapshot (strip().getLocalBounds(), true, 2.0f), "take-strip.png"));

    // The chord notes in the roll's upper part, the bass apart in its lowest lane, the handle lit.
    const auto roll = inWindow (*editor, *findFirst<nuvel::editor::ClipRoll> (strip()));
    const auto handleArea = inWindow (*editor, handle());
    EXPECT_GT (countNear (image, roll.withTrimmedBottom (roll.getHeight() / 2), nuvel::editor::deepColour, 10), 60) << "chord notes";
    EXPECT_GT (countNear (image, roll.withTrimmedTop (roll.getHeight() - 9), nuvel::editor::mutedColour, 10), 60) << "bass notes";
    // This point, four pixels in from the handle's top right corner, reads its background and not
    // its text. With nothing to drag the same point has surfaceColour.
    EXPECT_TRUE (near (image.getPixelAt (handleArea.getRight() - 4, handleArea.getY() + 4), nuvel::editor::deepColour, 2)) << "lit handle";
    // 372000 samples are 3.875 bars, shown as 4.
    EXPECT_EQ (named<juce::ComboBox> (strip(), "Takes").getText(), timeOf (processor.keptTakes().takes()[0]) + dot + "4 bars");
    EXPECT_TRUE (showsWholeOnOneLine (named<juce::ComboBox> (strip(), "Takes"), nuvel::editor::inkColour));
    // A fixed point of the window, so a change of layout changes what it hits. Something still
    // sounds because playFourBars never releases key 67.
    EXPECT_TRUE (near (image.getPixelAt (635, 147), nuvel::editor::limeColour, 2)) << "the last chord still sounds";
}

TEST_F (TakeStripTest, DragAndSaveWriteTheSameReadableMidiFile)
{
    OfflineDriver driver (processor);
    playFourBars (driver);
    // One more bar with key 67 held brings the total to 468000 samples, or 4.875 bars, shown as 5.
    driver.render (bar);
    tick();
    EXPECT_EQ (named<juce::ComboBox> (strip(), "Takes").getText(), timeOf (processor.keptTakes().takes()[0]) + dot + "5 bars")
        << "a held chord lengthens the take shown";
    // With the last chord let go the take stops growing, so the clip read after the drag can be
    // compared with the file the drag wrote.
    driver.noteOff (driver.renderedSamples(), 67);
    driver.render (bar / 4);
    tick();

    dragOut (handle());
    ASSERT_EQ (dragged.size(), 1u) << "one file per drag, however far it moves";
    const auto file = dragged.front();
    EXPECT_EQ (file.getParentDirectory(), folder);
    EXPECT_EQ (file.getFileName(), "Nuvel take " + timeOf (processor.keptTakes().takes()[0], "-") + " Cadd9 Aadd9 Fadd9 Gadd9.mid");

    const auto clip = processor.clipOfTake (0);
    EXPECT_EQ (bytesOf (file), midiFileOf (clip)) << "the take as it is";

    int ticksPerQuarterNote = 0;
    const auto ons = noteOnsIn (file, ticksPerQuarterNote);
    EXPECT_EQ (ticksPerQuarterNote, 960);
    EXPECT_EQ ((int) ons.size(), noteOnsOf (clip));
    ASSERT_FALSE (ons.empty());
    EXPECT_EQ (ons.front().first, 0) << "starts at its first note";
    // Three bars of four quarter notes at 960 ticks each make 11520, the same place as the last
    // marker below.
    EXPECT_EQ (ons.back().first, 3 * 4 * 960) << "the fourth chord on the fourth bar";
    EXPECT_EQ (markersIn (file), (std::vector<std::pair<int, juce::String>> { { 0, "Cadd9" }, { 3840, "Aadd9" },
                                                                             { 7680, "Fadd9" }, { 11520, "Gadd9" } }))
        << "each chord's name where it begins";

    // The same take dragged again is the same file; saving writes the same bytes where chosen.
    dragOut (handle());
    ASSERT_EQ (dragged.size(), 2u);
    EXPECT_EQ (dragged.back(), file);
    // A count of one shows that the second drag reused the file and left no numbered copy beside
    // it.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);

    click (named<juce::Button> (strip(), "SAVE MIDI"));
    ASSERT_EQ (suggestions.size(), 1u);
    EXPECT_EQ (suggestions.front().getFileExtension(), ".mid");
    EXPECT_EQ (bytesOf (saveTo), bytesOf (file));
}

TEST_F (TakeStripTest, NothingPlayedDimsTheHandleAndWritesNothing)
{
    // Runs twice, before any note and after CLEAR. Both runs expect empty recorders and an absent
    // folder, so nothing in between may drag or save.
    const auto expectNothingToTake = [this] (const char* when)
    {
        tick();
        const auto image = snapshot (*editor);
        const auto handleArea = inWindow (*editor, handle());
        EXPECT_FALSE (handle().isAvailable()) << when;
        EXPECT_TRUE (handle().getTooltip().startsWith ("Nothing played yet")) << when;
        EXPECT_TRUE (near (image.getPixelAt (handleArea.getRight() - 4, handleArea.getY() + 4), nuvel::editor::surfaceColour, 2)) << when;
        EXPECT_FALSE (named<juce::Button> (strip(), "SAVE MIDI").isEnabled()) << when;
        EXPECT_TRUE (drawnDimmed (named<juce::Button> (strip(), "SAVE MIDI"))) << when << ": dimmed as the handle is";
        EXPECT_TRUE (drawnDimmed (handle())) << when;
        EXPECT_EQ (named<juce::ComboBox> (strip(), "Takes").getText(), "No takes yet") << when;

        dragOut (handle());
        // The button is disabled, so its handler is run directly. This shows that the handler
        // itself saves nothing without a take, and does not depend on the button being shut.
        runClickHandler (named<juce::Button> (strip(), "SAVE MIDI"));
        EXPECT_TRUE (dragged.empty()) << when;
        EXPECT_TRUE (suggestions.empty()) << when;
        EXPECT_FALSE (folder.exists()) << when;
    };

    expectNothingToTake ("before playing");

    OfflineDriver driver (processor);
    playOneTake (driver);
    ASSERT_TRUE (handle().isAvailable());

    click (named<juce::Button> (strip(), "CLEAR"));
    EXPECT_TRUE (processor.collectTakes().takes().empty());
    expectNothingToTake ("after CLEAR");
}

TEST_F (TakeStripTest, ClearCanBeUndoneUntilTheNextTakeBegins)
{
    OfflineDriver driver (processor);
    playOneTake (driver);

    // One button turns from CLEAR to UNDO and back, so the reference taken here serves the whole
    // test.
    auto& clear = named<juce::TextButton> (strip(), "CLEAR");
    click (clear);
    tick();
    EXPECT_TRUE (processor.keptTakes().takes().empty());
    EXPECT_EQ (clear.getButtonText(), "UNDO");
    EXPECT_TRUE (clear.isEnabled()) << "with no take left, there is still the clear to undo";

    EXPECT_TRUE (drawnDimmed (named<juce::Button> (strip(), "SAVE MIDI"))) << "nothing to save";
    EXPECT_FALSE (drawnDimmed (clear));

    click (clear);
    tick();
    ASSERT_EQ (processor.keptTakes().takes().size(), 1u);
    EXPECT_EQ (clear.getButtonText(), "CLEAR");
    EXPECT_TRUE (handle().isAvailable());
    EXPECT_FALSE (drawnDimmed (named<juce::Button> (strip(), "SAVE MIDI"))) << "the take is back to save";

    // Cleared again, then a new take begins: what was cleared is gone, and the button clears again.
    click (clear);
    // The driver stands at 96000 after playOneTake, so the new take starts at exactly one bar. The
    // silence before it lasts only half a bar, which by itself would continue a take, so it is the
    // clear that makes this note begin a new one.
    driver.noteOn (driver.renderedSamples(), 62);
    driver.render (bar);
    tick();
    EXPECT_EQ (clear.getButtonText(), "CLEAR");
    ASSERT_EQ (processor.keptTakes().takes().size(), 1u);
    EXPECT_EQ (processor.keptTakes().takes()[0].start, bar);
}

TEST_F (TakeStripTest, AFailedSaveSaysWhyAndStaysUntilClickedAway)
{
    OfflineDriver driver (processor);
    playOneTake (driver);

    // Taken before anything is saved: the last check needs it to show that the click leaves the
    // notes drawn just as they were.
    const auto notesOnly = snapshot (*findFirst<nuvel::editor::ClipRoll> (strip()));

    // A folder that does not exist: the system's reason is shown, for as long as it takes to read.
    const auto missing = folder.getChildFile ("no such folder").getChildFile ("take.mid");
    strip().files.chooseFileToSave = [missing] (const juce::File&, std::function<void (const juce::File&)> chosen) { chosen (missing); };
    click (named<juce::Button> (strip(), "SAVE MIDI"));

    auto& roll = *findFirst<nuvel::editor::ClipRoll> (strip());
    const auto shown = [&] { return snapshot (roll); };
    // 240 refreshes stand for ten seconds at 24 a second, and the notice has to outlast them.
    for (int i = 0; i < 24 * 10; ++i)
        tick();
    const auto withNotice = shown();

    // What it says: the file and the reason the system gave.
    juce::String said;
    // The click above shows its outcome only as a picture, so the failing save is run again with a
    // callback that catches the text. The chooser answers at once, so said is filled when save()
    // returns.
    strip().files.chooseFileToSave = [&] (const juce::File&, std::function<void (const juce::File&)> chosen) { chosen (missing); };
    strip().files.save ({ processor.clipOfTake (0), "Nuvel take" }, [&] (const juce::String& outcome, bool failed)
    {
        said = outcome;
        EXPECT_TRUE (failed);
    });
    EXPECT_EQ (said, "Could not save take.mid: No such file or directory");

    // A click puts it away.
    roll.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                    &roll, &roll, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false));
    const auto without = shown();
    EXPECT_FALSE (imagesEqual (withNotice, without)) << "the notice stayed ten seconds, and a click put it away";
    EXPECT_TRUE (imagesEqual (without, notesOnly));
}

TEST_F (TakeStripTest, TakeMenuOffersTheNewestTakeFirst)
{
    // Two takes apart by more than two bars of silence, the second beginning 6.25 s in.
    OfflineDriver driver (processor);
    // Key 60 is released at 48000 and key 62 struck at 300000, a gap of 252000 samples or 2.625
    // bars.
    driver.noteOn (0, 60);
    driver.noteOff (bar / 2, 60);
    driver.noteOn (300000, 62);
    driver.noteOff (300000 + bar / 2, 62);
    driver.render (300000 + bar);
    tick();

    auto& menu = named<juce::ComboBox> (strip(), "Takes");
    // Kept by reference through all the playing below and read again as takes[2], so it counts on
    // keptTakes() giving out its live list. That list runs oldest first, the menu newest first.
    const auto& takes = processor.keptTakes().takes();
    ASSERT_EQ (menu.getNumItems(), 3) << "the takes, and making a progression of one";
    EXPECT_EQ (menu.getItemText (0), timeOf (takes[1]) + dot + "1 bar");
    EXPECT_EQ (menu.getItemText (1), timeOf (takes[0]) + dot + "1 bar");
    EXPECT_EQ (menu.getItemText (2), "Make a progression of this take");

    EXPECT_EQ (menu.getSelectedItemIndex(), 0) << "the newest is offered";

    // An older take stays chosen while more is played into the newest, until a new take begins.
    menu.setSelectedItemIndex (1, juce::sendNotificationSync);
    // Struck at 396000, half a bar after the release at 348000, so the note joins the newest take
    // and the menu's choice stays.
    driver.noteOn (driver.renderedSamples(), 64);
    driver.noteOff (driver.renderedSamples() + bar / 2, 64);
    driver.render (bar);
    tick();
    dragOut (handle());
    ASSERT_EQ (dragged.size(), 1u);
    EXPECT_EQ (bytesOf (dragged.back()), midiFileOf (processor.clipOfTake (0)));

    // The last release was at 444000 and this note comes at 780000, a gap of 3.5 bars, so a third
    // take begins and the menu moves to it. The note is held during the last of the four bars
    // rendered.
    driver.noteOn (driver.renderedSamples() + 3 * bar, 65);
    driver.render (4 * bar);
    tick();
    EXPECT_EQ (menu.getNumItems(), 4);
    EXPECT_EQ (menu.getSelectedItemIndex(), 0);
    dragOut (handle());
    EXPECT_EQ (bytesOf (dragged.back()), midiFileOf (processor.clipOfTake (2)));

    // The time of day a take began, which an audio restart (samples counted from 0 again) keeps.
    const auto began = takes[2].beganAt;
    // 1000 x 96000 / 48000 = 2000 ms, the time from the note to the end of what was rendered. The
    // 500 ms leave room for the time the test itself takes.
    EXPECT_NEAR ((double) began, (double) juce::Time::currentTimeMillis() - 1000.0 * bar / 48000.0, 500.0) << "a bar before the end";
    processor.prepareToPlay (48000.0, 256);
    tick();
    EXPECT_EQ (processor.keptTakes().takes()[2].beganAt, began);
    EXPECT_EQ (menu.getItemText (0), timeOf (takes[2]) + dot + "1 bar");

    // The longest label a take can have, one from another day of a thousand bars less one, on one line.
    menu.setText ("31 Dec 23:59" + dot + "999 bars", juce::dontSendNotification);
    EXPECT_TRUE (showsWholeOnOneLine (menu, nuvel::editor::inkColour));
}

TEST_F (TakeStripTest, ChordDisplayDragsTheLastChordAsOneBarUntilAnotherIsPlayed)
{
    auto& chord = named<ClipDragSource> (canvas(), "Chord");
    tick();
    EXPECT_FALSE (chord.isAvailable());
    EXPECT_TRUE (chord.getTooltip().isEmpty()) << "no invitation to drag nothing";
    dragOut (chord);
    EXPECT_TRUE (dragged.empty()) << "no chord, no file";
    EXPECT_FALSE (folder.exists());

    OfflineDriver driver (processor);
    driver.noteOn (0, 62);
    driver.render (4096);
    tick();
    ASSERT_TRUE (chord.isAvailable());
    EXPECT_EQ (chord.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));

    dragOut (chord);
    ASSERT_EQ (dragged.size(), 1u);
    EXPECT_EQ (dragged.front().getFileName(), "Nuvel chord Dadd9.mid");
    EXPECT_EQ (markersIn (dragged.front()), (std::vector<std::pair<int, juce::String>> { { 0, "Dadd9" } }));
    EXPECT_EQ (bytesOf (dragged.front()), midiFileOf (processor.clipOfLastChord()));

    // The bass is kept apart from the chord's notes and is negative when there is none, so it adds
    // to the count only when present.
    const auto played = processor.performer.lastChord();
    int ticksPerQuarterNote = 0;
    const auto ons = noteOnsIn (dragged.front(), ticksPerQuarterNote);
    EXPECT_EQ ((int) ons.size(), played.count + (played.bass >= 0 ? 1 : 0)) << "the chord and its bass";
    for (const auto& [tickOfNote, key] : ons)
        EXPECT_EQ (tickOfNote, 0) << key;

    // Released, the chord still drags, and says it is the last one played.
    driver.noteOff (driver.renderedSamples(), 62);
    driver.render (4096);
    tick();
    EXPECT_TRUE (chord.isAvailable());
    EXPECT_TRUE (chord.getTooltip().startsWith ("Drag the last chord you played")) << chord.getTooltip();
    dragOut (chord);
    ASSERT_EQ (dragged.size(), 2u);
    EXPECT_EQ (bytesOf (dragged.back()), bytesOf (dragged.front()));

    // Until another is played.
    driver.noteOn (driver.renderedSamples(), 65);
    driver.noteOff (driver.renderedSamples() + 100, 65);
    driver.render (4096);
    tick();
    dragOut (chord);
    ASSERT_EQ (dragged.size(), 3u);
    const auto ofTheNew = noteOnsIn (dragged.back(), ticksPerQuarterNote);
    EXPECT_NE (std::find_if (ofTheNew.begin(), ofTheNew.end(), [] (const auto& on) { return on.second == 65; }), ofTheNew.end());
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
    // An absolute path is used as it is, while a relative one is ignored and gives the same folder
    // as no setting. The string absolute has to outlive the cases, since toRawUTF8() points into
    // it.
    const Case cases[] {
        { nullptr, home.getChildFile (".cache/nuvel/takes").getFullPathName() },
        { absolute.toRawUTF8(), absolute + "/nuvel/takes" },
        { "relative/cache", home.getChildFile (".cache/nuvel/takes").getFullPathName() },
    };

    // The value is copied because the pointer from getenv may go stale once setenv or unsetenv
    // changes the variable. An empty optional records that it was not set, which is different from
    // being set to an empty text.
    const auto* before = std::getenv ("XDG_CACHE_HOME");
    const std::optional<std::string> saved = before != nullptr ? std::optional<std::string> (before) : std::nullopt;

    for (const auto& c : cases)
    {
        if (c.xdgCacheHome != nullptr)
            setenv ("XDG_CACHE_HOME", c.xdgCacheHome, 1);
        else
            unsetenv ("XDG_CACHE_HOME");

        // An ASSERT would leave the test here and skip the restoring below, so later tests would
        // run with a changed variable.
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

    // Forty older files of its own (as it names them now and as it named them before), a minute
    // apart, and two of somebody else's.
    const auto now = juce::Time::getCurrentTime();
    // File 0 is the oldest, 100 minutes back, and file 39 the newest, 61 minutes back.
    for (int i = 0; i < 40; ++i)
    {
        const auto file = folder.getChildFile ((i % 2 == 0 ? "Nuvel take old " : "nuvel-take-old") + juce::String (i) + ".mid");
        ASSERT_TRUE (file.replaceWithText ("x"));
        file.setLastModificationTime (now - juce::RelativeTime::minutes (100 - i));
    }
    for (const auto* name : { "notes.txt", "song.mid" })
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("x"));

    nuvel::Clip clip;
    // A tempo entry with status 0 at 120 BPM, then key 60 struck and released 960 ticks later, a
    // quarter note.
    clip.events = { { 0, 0, 0, 0, 120.0, false }, { 0, 0x90, 60, 100, 0.0, false }, { 960, 0x80, 60, 0, 0.0, false } };
    clip.length = 960;

    ClipFiles files;
    files.folder = folder;
    const auto written = files.writeToFolder ({ clip, "Nuvel take 10-00" });
    ASSERT_TRUE (written.existsAsFile());

    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "Nuvel *.mid;nuvel-*.mid").size(), ClipFiles::filesKept);
    // With the new file there are 41 of its own. File 8 gone and file 9 kept means that nine were
    // removed and 32 are left, so these two names have to change along with filesKept.
    EXPECT_FALSE (folder.getChildFile ("Nuvel take old 8.mid").exists()) << "the oldest go";
    EXPECT_TRUE (folder.getChildFile ("nuvel-take-old9.mid").exists());
    EXPECT_TRUE (folder.getChildFile ("notes.txt").exists()) << "not its own";
    EXPECT_TRUE (folder.getChildFile ("song.mid").exists()) << "not its own";

    // A clip with nothing to play writes nothing.
    nuvel::Clip tempoOnly;
    tempoOnly.events = { { 0, 0, 0, 0, 120.0, false } };
    // A tempo entry is no note, so an empty juce::File comes back in place of a path.
    EXPECT_EQ (files.writeToFolder ({ tempoOnly, "Nuvel chord" }), juce::File());

    folder.deleteRecursively();
}

TEST (ClipFiles, NameAFileByWhatItHoldsAndWhenAndNeverTwoClipsAlike)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> chords;
        juce::String expected;
    };

    // The last case fills the limit exactly: 16 characters of title and 13 chords, each with a
    // space before it, make 80, and " Dm9" would make 84. A chord repeated at once is named once,
    // while one that returns later, as the final C does, is named again.
    const Case cases[] {
        { "no chords", {}, "Nuvel take 14-32" },
        { "each chord as it changes", { "C", "F", "F", "G", "C" }, "Nuvel take 14-32 C F G C" },
        { "a slash chord reads over", { "E/G#", "Am" }, "Nuvel take 14-32 E over G# Am" },
        { "what a file system refuses is left out", { "C?", "F:*" }, "Nuvel take 14-32 C F" },
        { "a long progression stops at a chord",
          { "Cmaj7", "Dm7", "G7", "Cmaj7", "Am7", "Dm7", "G7sus4", "G7", "Cmaj7", "Fmaj7", "Bm7b5", "E7b9", "Am7", "Dm9" },
          "Nuvel take 14-32 Cmaj7 Dm7 G7 Cmaj7 Am7 Dm7 G7sus4 G7 Cmaj7 Fmaj7 Bm7b5 E7b9 Am7" },
    };

    for (const auto& c : cases)
    {
        nuvel::Clip clip;
        for (size_t i = 0; i < c.chords.size(); ++i)
            clip.markers.push_back ({ (int64_t) i * 3840, c.chords[i] });
        EXPECT_EQ (ClipFiles::fileNameOf ({ clip, "Nuvel take 14-32" }), c.expected) << c.name;
        // The limit covers the name without .mid, which is added when the file is written.
        EXPECT_LE (ClipFiles::fileNameOf ({ clip, "Nuvel take 14-32" }).length(), 80) << c.name;
    }

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nuvel-takes", {}, false);
    ClipFiles files;
    files.folder = folder;

    nuvel::Clip first;
    first.events = { { 0, 0, 0, 0, 120.0, false }, { 0, 0x90, 60, 100, 0.0, false }, { 960, 0x80, 60, 0, 0.0, false } };
    first.markers = { { 0, "C" } };
    // Only the velocity differs, so title and chords would give both clips the same file name. The
    // contents have to tell them apart, since writing over the first would alter a file already
    // handed out.
    auto second = first;
    second.events[1].velocity = 90;

    const auto firstFile = files.writeToFolder ({ first, "Nuvel take 14-32" });
    EXPECT_EQ (firstFile.getFileName(), "Nuvel take 14-32 C.mid");
    EXPECT_EQ (files.writeToFolder ({ first, "Nuvel take 14-32" }), firstFile) << "the same take, the same file";
    EXPECT_EQ (files.writeToFolder ({ second, "Nuvel take 14-32" }).getFileName(), "Nuvel take 14-32 C 2.mid") << "another, another name";
    EXPECT_EQ (bytesOf (firstFile), midiFileOf (first)) << "the first is kept as it was";

    folder.deleteRecursively();
}

TEST (ClipFiles, SaveOpensWhereTheLastSaveWentElseInTheMusicFolderElseAtHome)
{
    // The tests' own home; its music folder as the user's folder settings name it.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto settings = home.getChildFile (".config/user-dirs.dirs");
    const auto music = home.getChildFile ("Tunes");
    ASSERT_TRUE (settings.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (settings.replaceWithText ("XDG_MUSIC_DIR=\"$HOME/Tunes\"\n"));
    // The first check of saveFolder() needs the music folder to be missing, whatever an earlier
    // run left behind.
    music.deleteRecursively();

    nuvel::Clip clip;
    clip.events = { { 0, 0, 0, 0, 120.0, false }, { 0, 0x90, 60, 100, 0.0, false }, { 960, 0x80, 60, 0, 0.0, false } };
    ClipFiles files;
    // Saves once with chosenFile as the dialog's answer. The chooser answers at once, so suggested
    // and said are filled on return. It holds references to this call's arguments, so every call
    // sets a new chooser before it saves.
    const auto saveInto = [&] (const juce::File& chosenFile, juce::File& suggested, juce::String& said)
    {
        files.chooseFileToSave = [&, chosenFile] (const juce::File& suggestion, std::function<void (const juce::File&)> chosen)
        {
            suggested = suggestion;
            chosen (chosenFile);
        };
        files.save ({ clip, "Nuvel take 09-05" }, [&] (const juce::String& outcome, bool) { said = outcome; });
    };

    // A folder saved into before, and gone since, is not offered.
    const auto gone = home.getChildFile ("gone");
    ASSERT_TRUE (gone.createDirectory().wasOk());
    juce::File suggested;
    juce::String said;
    // saveFolder() is static, so the remembered folder belongs to no single ClipFiles and may come
    // from an earlier test. Saving here first puts a known one in its place.
    saveInto (gone.getChildFile ("x.mid"), suggested, said);
    ASSERT_EQ (said, "Saved x.mid");
    gone.deleteRecursively();

    // Both earlier choices fail here, the last folder being deleted and Tunes not yet made, so
    // home is left. Making Tunes is enough to change the answer.
    EXPECT_EQ (ClipFiles::saveFolder(), home) << "a music folder that does not exist";
    ASSERT_TRUE (music.createDirectory().wasOk());
    EXPECT_EQ (ClipFiles::saveFolder(), music);

    const auto elsewhere = home.getChildFile ("Projects/song");
    ASSERT_TRUE (elsewhere.createDirectory().wasOk());
    // The chosen name has no extension, and saving adds .mid. The suggestion is still in the music
    // folder, because this folder becomes the last one used only once the save is done.
    saveInto (elsewhere.getChildFile ("chords"), suggested, said);
    EXPECT_EQ (suggested, music.getChildFile ("Nuvel take 09-05.mid"));
    EXPECT_EQ (said, "Saved chords.mid");
    EXPECT_EQ (bytesOf (elsewhere.getChildFile ("chords.mid")), midiFileOf (clip));
    EXPECT_EQ (ClipFiles::saveFolder(), elsewhere) << "the last folder used";

    settings.deleteFile();
    music.deleteRecursively();
    // This also removes the folder remembered last, so, like the one deleted above, it is not
    // offered to a later test.
    elsewhere.getParentDirectory().deleteRecursively();
}

TEST (ClipRoll, DrawsEveryChordNameWholeSmallerOrNotAtAll)
{
    // Four bars with chords a bar, half a bar and a quarter of a bar long; names as long as a
    // progression's get.
    constexpr int64_t bar = 4 * 960;
    // The starts are 0, 3840, 5760, 6720, 7680 and 11520. The names all differ, which the search
    // by name below depends on.
    const std::pair<int64_t, const char*> chords[] { { 0, "Fmaj7" }, { bar, "Cmaj7" }, { bar * 3 / 2, "Am7" },
                                                    { bar * 7 / 4, "G7sus4" }, { 2 * bar, "Dm7" }, { 3 * bar, "Cmaj7#11/Bb" } };
    nuvel::Clip clip;
    clip.events.push_back ({ 0, 0, 0, 0, 120.0, false });
    for (const auto& [tick, name] : chords)
    {
        // Each note lasts 960 ticks, as long as the shortest chord. Am7's release at 6720 falls on
        // the start of G7sus4 and comes first in the list, so key 60 is let go before it is struck
        // again.
        clip.events.push_back ({ tick, 0x90, 60, 100, 0.0, false });
        clip.events.push_back ({ tick + bar / 4, 0x80, 60, 0, 0.0, false });
        clip.markers.push_back ({ tick, name });
    }
    clip.length = 4 * bar;

    nuvel::editor::ClipRoll roll;
    roll.show (clip);

    // From a roll wide enough for every name at full size to one too narrow for most; high as
    // in Nuvel Chords (names above the notes) and as in Nuvel (the length beside them).
    auto smaller = 0, leftOut = 0;
    for (const auto height : { 78, 46 })
    {
        // 101 widths for each height: 700, 694 and so on down to 100. The same roll is resized
        // throughout, so its names have to be fitted anew each time.
        for (int width = 700; width >= 100; width -= 6)
        {
            roll.setBounds (0, 0, width, height);
            const auto shown = roll.shownNames();
            const auto what = juce::String (width) + " x " + juce::String (height);

            if (width == 700)
            {
                ASSERT_EQ (shown.size(), std::size (chords)) << "room for every name";
                for (const auto& name : shown)
                    EXPECT_EQ (name.size, 8.5f) << name.name;
            }

            // chord moves on with every name shown and skips those left out, so the order is
            // checked too. If only Fmaj7 and Dm7 are shown, the second search starts at 1 and
            // stops at 4. A shortened name matches nothing, runs to the end and fails the
            // assertion.
            for (size_t i = 0, chord = 0; i < shown.size(); ++i, ++chord)
            {
                // The next chord shown, which names come in order of.
                while (chord < std::size (chords) && shown[i].name != chords[chord].second)
                    ++chord;
                ASSERT_LT (chord, std::size (chords)) << what << ": '" << shown[i].name << "' is no chord's whole name";

                // The limit is the next name shown, not the next chord, so a name may use the room
                // of one that was left out. The last may reach the roll's right edge.
                const auto nextShownX = i + 1 < shown.size() ? shown[i + 1].area.getX() : (float) width;
                const auto drawnWidth = nuvel::editor::font (shown[i].size, true).getStringWidthFloat (shown[i].name);
                EXPECT_GE (shown[i].size, nuvel::editor::ClipRoll::smallestNameSize) << what;
                EXPECT_LE (shown[i].area.getX() + drawnWidth, nextShownX) << what << ": " << shown[i].name;
                EXPECT_LE (drawnWidth, shown[i].area.getWidth()) << what << ": " << shown[i].name << " has the room it is drawn in";
                smaller += shown[i].size < 8.5f ? 1 : 0;
            }

            leftOut += (int) (std::size (chords) - shown.size());
            EXPECT_TRUE (onlyWholeNamesDrawn (roll)) << what;
        }
    }

    // These two make sure that the widths reached both cases; without them the test would also
    // pass if every name had fitted at full size.
    EXPECT_GT (smaller, 0) << "a name that fits only smaller is drawn smaller";
    EXPECT_GT (leftOut, 0) << "a name that fits at no size is left out";
}

TEST_F (TakeStripTest, SnapshotOfATakeWithManyLongNames)
{
    // In C major with the key's sevenths: Fmaj7, Cmaj7, Am7, Dm7 and G7, some of them only a
    // quarter of a bar long, over five bars.
    setParameter (processor, "keyMode", 1.0f);
    setParameter (processor, "extensionsFromKey", 1.0f);
    processor.selectExtension (1);

    // The lengths add up to five bars, or 480000 samples. The keys are the roots: 65 is F, 60 C,
    // 57 A, 62 D and 67 G.
    const std::pair<int, int64_t> chords[] { { 65, bar }, { 60, bar / 2 }, { 57, bar / 2 }, { 62, bar / 4 }, { 67, bar / 4 },
                                             { 60, bar / 2 }, { 65, bar / 2 }, { 62, bar }, { 67, bar / 2 } };
    OfflineDriver driver (processor);
    int64_t at = 0;
    for (const auto& [root, length] : chords)
    {
        driver.noteOn (at, root);
        // Releasing 100 samples early keeps neighbours from overlapping, and so short a gap leaves
        // them in one take, with nine markers in all.
        driver.noteOff (at + length - 100, root);
        at += length;
    }
    driver.render (at);
    tick();

    auto& roll = *findFirst<nuvel::editor::ClipRoll> (strip());
    ASSERT_NO_FATAL_FAILURE (savePng (strip().createComponentSnapshot (strip().getLocalBounds(), true, 2.0f), "take-strip-long-names.png"));
    ASSERT_EQ (processor.clipOfTake (0).markers.size(), std::size (chords));
    EXPECT_EQ (processor.clipOfTake (0).markers[0].name, "Fmaj7");
    // Which names fit depends on the strip's width, so it is enough that some are shown and that
    // those are whole.
    EXPECT_FALSE (roll.shownNames().empty());
    EXPECT_TRUE (onlyWholeNamesDrawn (roll));
}
