#include "EditorTestSupport.h"
#include "OfflineDriver.h"
#include "ProgressionTestSupport.h"
#include "TestParameters.h"
#include "UserFolderTestSupport.h"
#include "chords/FactoryProgressions.h"
#include "chords/ProgressionFile.h"
#include "editor/ClipDragSource.h"
#include "editor/ProgressionEditor.h"
#include "editor/ProgressionLane.h"
#include "editor/ProgressionMenu.h"
#include "editor/TakeStrip.h"
#include "performer/PerformerHarness.h"
#include "plugins/NuvelChordsProcessor.h"

// The progression editor in both windows: a progression built, reordered, lengthened, shortened,
// heard and taken apart with the mouse alone, every press and release delivered through the
// window's peer as the system delivers them; a take made the progression from the take menu; MIDI
// and progression files dropped on the window or chosen from the menu, in a data folder of the
// test's own; the chord playing lit while blocks are played; the drag of a pass, read back as a
// MIDI file; and pictures of both windows with a progression playing, in build/test-output.

using namespace editorTests;
using nuvel::Progression;
using nuvel::editor::ProgressionEditor;
using nuvel::editor::ProgressionLane;
using progressionTests::ReadChord;
using progressionTests::chordsOf;

namespace
{
constexpr int64_t beat = 24000; // at 48 kHz and 120 BPM
constexpr int64_t bar = 4 * beat;

/** Four keys that hold chords, so that what is played is known to the note: C3 G3 E4 C5 on C4,
    F/C on F4, G7 on G4, A minor on A4. */
nuvel::ChordSet fourChords()
{
    nuvel::ChordSet set;
    set.keys[60] = { { 48, 55, 64, 72 }, 4 };
    set.keys[65] = { { 48, 53, 57, 65 }, 4 };
    set.keys[67] = { { 43, 53, 59, 62, 67 }, 5 };
    set.keys[69] = { { 57, 60, 64 }, 3 };
    return set;
}

/** Chooses the take menu's item that makes a progression of the take shown, as a click on it
    does: found by its text, whatever its id. A menu without it is a fatal failure. */
void makeAProgressionOfTheTake (juce::ComboBox& takeMenu)
{
    for (int i = 0; i < takeMenu.getNumItems(); ++i)
    {
        if (takeMenu.getItemText (i) == "Make a progression of this take")
        {
            takeMenu.setSelectedId (takeMenu.getItemId (i), juce::sendNotificationSync);
            return;
        }
    }
    FAIL() << "the take menu has no item to make a progression";
}

/** The markers of a MIDI file's first track, each as (tick, text), and its note-ons as (tick, key). */
struct ReadClip
{
    std::vector<std::pair<int, juce::String>> markers;
    std::vector<std::pair<int, int>> notes;
};

ReadClip readClip (const juce::File& file)
{
    juce::FileInputStream stream (file);
    juce::MidiFile midi;
    ReadClip read;
    if (! stream.openedOk() || ! midi.readFrom (stream))
        return read;

    for (int track = 0; track < midi.getNumTracks(); ++track)
    {
        for (const auto* event : *midi.getTrack (track))
        {
            const auto& message = event->message;
            if (message.isTextMetaEvent() && message.getMetaEventType() == 6)
                read.markers.emplace_back ((int) message.getTimeStamp(), message.getTextFromTextMetaEvent());
            else if (message.isNoteOn())
                read.notes.emplace_back ((int) message.getTimeStamp(), message.getNoteNumber());
        }
    }
    std::sort (read.notes.begin(), read.notes.end());
    return read;
}

/** A MIDI file of block chords, each a list of keys and its length in quarter notes, 480 ticks to one. */
void writeBlockChords (const juce::File& file, const std::vector<std::pair<std::vector<int>, int>>& chords)
{
    juce::MidiMessageSequence track;
    double at = 0.0;
    for (const auto& [keys, quarters] : chords)
    {
        for (const auto key : keys)
        {
            track.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 90), at);
            track.addEvent (juce::MidiMessage::noteOff (1, key), at + 480.0 * quarters - 10.0);
        }
        at += 480.0 * quarters;
    }
    track.updateMatchedPairs();

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    midi.writeTo (stream);
}

class ProgressionEditorTest : public DesktopEditorTest
{
protected:
    // The clips go to a folder of the test's own, and a drag to a recorder.
    void SetUp() override
    {
        DesktopEditorTest::SetUp();
        processor.observeNotes (&sounded);

        auto& files = require (findFirst<nuvel::editor::TakeStrip> (canvas()), "the take strip").files;
        files.folder = folder.getChildFile ("clips");
        files.startDrag = [this] (const juce::File& file, juce::Component&) { dragged.push_back (file); };

        processor.setChordSet (fourChords(), "Four chords");
        setParameter (processor, "customChords", 1.0f);
        setParameter (processor, "bass", 0.0f);
        setParameter (processor, "sync", 0.0f); // 120 BPM
    }

    void TearDown() override
    {
        processor.observeNotes (nullptr);
        DesktopEditorTest::TearDown();
        folder.deleteRecursively();
    }

    ProgressionEditor& open()
    {
        mouse.click (named<juce::Button> (canvas(), "EDIT PROGRESSION"));
        deliverPendingMessages();
        return panel();
    }

    ProgressionEditor& panel() { return require (findFirst<ProgressionEditor> (*editor), "the progression editor"); }
    ProgressionLane& lane() { return require (findFirst<ProgressionLane> (*editor), "the lane of chords"); }
    nuvel::editor::ProgressionMenu& menu() { return require (findFirst<nuvel::editor::ProgressionMenu> (*editor), "the progression menu"); }
    juce::Component& control (const juce::String& name) { return named (panel(), name); }
    void press (const juce::String& name) { mouse.click (control (name)); }

    /** Blocks of audio, the editor and the panel refreshed after them, as their timers would. */
    void play (int64_t samples = 2048)
    {
        sounded.blockStart = driver.renderedSamples();
        driver.render (samples);
        tick();
        if (auto* open = findFirst<ProgressionEditor> (*editor))
            open->timerCallback();
    }

    /** A key pressed and let go, a beat later. */
    void strike (int key)
    {
        driver.noteOn (driver.renderedSamples(), key);
        play (beat);
        driver.noteOff (driver.renderedSamples(), key);
        play();
    }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nuvel-progressions", {}, false);
    PeerMouse mouse { *editor };
    performerTests::RecordingSink sounded;
    OfflineDriver driver { processor, 48000.0, 512 };
    std::vector<juce::File> dragged;
};
} // namespace

// A progression built with the mouse from chords played one after another: each added as it was
// voiced, with its bass; then put in another order by a drag and by the arrows, a chord made
// shorter and another longer, one taken out, one heard. The instance's progression is checked after
// every action, and the switch: off while chords are added (so that the keys play their own), on
// after the other edits.
TEST_F (ProgressionEditorTest, AProgressionIsBuiltChordByChordWithTheMouseAlone)
{
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), &open()) << "the panel, so that Escape closes it";
    const auto progression = [this] { return chordsOf (processor.progression()); };
    const auto switchOn = [this] { return processor.value ("progression") > 0.5f; };
    EXPECT_FALSE (control ("ADD CHORD").isEnabled()) << "nothing played yet";

    strike (60);
    press ("ADD CHORD");
    EXPECT_EQ (progression(), (std::vector<ReadChord> { { "C", { 48, 55, 64, 72 }, 4 } }));
    EXPECT_EQ (processor.progression().tonic, 60) << "the first chord's root nearest middle C";
    EXPECT_FALSE (switchOn());

    strike (65);
    press ("ADD CHORD");
    strike (67);
    press ("ADD CHORD");
    EXPECT_EQ (progression(), (std::vector<ReadChord> { { "C", { 48, 55, 64, 72 }, 4 }, { "F/C", { 48, 53, 57, 65 }, 4 },
                                                        { "G7", { 43, 53, 59, 62, 67 }, 4 } }));

    // With its bass, two octaves below its lowest note.
    setParameter (processor, "bass", 1.0f);
    strike (69);
    EXPECT_EQ (processor.performer.lastChord().bass, 33);
    press ("ADD CHORD");
    EXPECT_EQ (progression().back(), (ReadChord { "Am", { 33, 57, 60, 64 }, 4 }));
    EXPECT_FALSE (switchOn()) << "the keys still play their own chords";
    EXPECT_EQ (lane().selectedChord(), 3) << "the chord added";
    EXPECT_EQ (lane().names(), (std::vector<juce::String> { "C", "F/C", "G7", "Am" }));
    EXPECT_EQ (lane().numerals(), (std::vector<juce::String> { "I", "IV", "V7", "vi" }));

    // Am dragged from the fourth card onto the second: the others make room.
    mouse.drag (lane(), ProgressionLane::cardArea (3).getCentre(), ProgressionLane::cardArea (1).getCentre());
    EXPECT_EQ (progression(), (std::vector<ReadChord> { { "C", { 48, 55, 64, 72 }, 4 }, { "Am", { 33, 57, 60, 64 }, 4 },
                                                        { "F/C", { 48, 53, 57, 65 }, 4 }, { "G7", { 43, 53, 59, 62, 67 }, 4 } }));
    EXPECT_TRUE (switchOn()) << "an edit plays the progression";
    EXPECT_EQ (lane().selectedChord(), 1) << "the selection goes with the chord";

    // F/C one place later, by its arrow; the first and last arrows do nothing where they cannot.
    mouse.click (lane(), ProgressionLane::cardArea (2).getCentre());
    press ("Later");
    EXPECT_EQ (progression()[2].name, "G7");
    EXPECT_EQ (progression()[3].name, "F/C");
    EXPECT_EQ (lane().selectedChord(), 3);
    EXPECT_FALSE (control ("Later").isEnabled());
    mouse.click (lane(), ProgressionLane::cardArea (0).getCentre());
    EXPECT_FALSE (control ("Earlier").isEnabled());

    // C shortened to two beats, F/C lengthened to eight; a length stays within 1 and 16.
    press ("Beats -");
    press ("Beats -");
    mouse.click (lane(), ProgressionLane::cardArea (3).getCentre());
    for (int i = 0; i < 4; ++i)
        press ("Beats +");
    EXPECT_EQ (processor.progression().chords[0].beats, 2);
    EXPECT_EQ (processor.progression().chords[3].beats, 8);
    for (int i = 0; i < 10; ++i)
        press ("Beats +");
    EXPECT_EQ (processor.progression().chords[3].beats, 16);

    // Am taken out.
    mouse.click (lane(), ProgressionLane::cardArea (1).getCentre());
    press ("REMOVE");
    EXPECT_EQ (progression(), (std::vector<ReadChord> { { "C", { 48, 55, 64, 72 }, 2 }, { "G7", { 43, 53, 59, 62, 67 }, 4 },
                                                        { "F/C", { 48, 53, 57, 65 }, 16 } }));
    EXPECT_EQ (lane().selectedChord(), 1) << "the chord after it";
    EXPECT_EQ (processor.progression().tonic, 60);
    EXPECT_TRUE (processor.progressionName().isEmpty()) << "the progression keeps its name";

    // It is the instance's: saved with the project.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    NuvelProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (restored.progression(), processor.progression());

    // Cleared, to begin again: the keys play their own chords, and the next one added is the first.
    press ("CLEAR");
    EXPECT_TRUE (processor.progression().isEmpty());
    EXPECT_FALSE (switchOn());
    EXPECT_FALSE (control ("CLEAR").isEnabled());
    strike (69);
    press ("ADD CHORD");
    EXPECT_EQ (progression(), (std::vector<ReadChord> { { "Am", { 33, 57, 60, 64 }, 4 } }));
    EXPECT_EQ (processor.progression().tonic, 57) << "A3, the A nearest middle C";
}

// A chord heard while HOLD TO HEAR is held down, in the key the progression was played in last
// (its tonic before any), and no longer; heard, it is tried, not played: it makes no take.
TEST_F (ProgressionEditorTest, AChordIsHeardWhileHeldInTheKeyPlayedLastAndMakesNoTake)
{
    Progression progression;
    progression.tonic = 60;
    progression.count = 2;
    progression.chords[0] = { fourChords().keys[60], 4 };
    progression.chords[1] = { fourChords().keys[67], 4 };
    processor.setProgression (progression, "Two chords");
    open();
    // Everything the takes hold, counted.
    const auto takes = [this]
    {
        size_t events = 0;
        for (const auto& take : processor.collectTakes().takes())
            events += take.events.size();
        return events;
    };

    mouse.click (lane(), ProgressionLane::cardArea (1).getCentre());
    const auto heard = [this]
    {
        auto& button = control ("HOLD TO HEAR");
        mouse.press (button);
        play();
        const auto held = sounded.held();
        mouse.release (button);
        play();
        EXPECT_TRUE (sounded.held().empty()) << "let go, it stops";
        return held;
    };

    EXPECT_EQ (heard(), (std::vector<int> { 43, 53, 59, 62, 67 })) << "G7 over the tonic C";
    EXPECT_EQ (takes(), 0u) << "nothing kept";

    // Played from D, then heard there, an octave up with the octave setting.
    setParameter (processor, "progression", 1.0f);
    strike (62);
    play (2 * bar);
    const auto taken = takes();
    EXPECT_EQ (processor.performer.progressionKey.load(), 62);
    EXPECT_EQ (heard(), (std::vector<int> { 45, 55, 61, 64, 69 })) << "A7";
    setParameter (processor, "octave", 1.0f);
    EXPECT_EQ (heard(), (std::vector<int> { 57, 67, 73, 76, 81 }));
    EXPECT_EQ (takes(), taken) << "no take of what was heard";

    // The window closed while the button is held leaves nothing sounding (held as the button
    // holds itself down, so that no press is left behind in the desktop's mouse).
    dynamic_cast<juce::Button&> (control ("HOLD TO HEAR")).setState (juce::Button::buttonDown);
    play();
    EXPECT_FALSE (sounded.held().empty());
    editor->removeFromDesktop();
    editor.reset();
    driver.render (2048);
    EXPECT_TRUE (sounded.held().empty());
}

// A take made the progression from the take menu: its chords in order, each as it sounded and as
// long as until the next, rounded to the beat; the progression switched on; the take still chosen.
TEST_F (ProgressionEditorTest, ATakeIsMadeTheProgressionFromTheTakeMenu)
{
    driver.noteOn (0, 60);
    driver.noteOff (bar - 200, 60);
    driver.noteOn (bar, 65);
    driver.noteOff (2 * bar - 200, 65);
    driver.noteOn (2 * bar, 67);
    driver.noteOff (4 * bar - 9000, 67); // a little short of the beat
    play (4 * bar + beat);

    auto& takeMenu = named<juce::ComboBox> (canvas(), "Takes");
    const auto chosen = takeMenu.getText();
    ASSERT_NO_FATAL_FAILURE (makeAProgressionOfTheTake (takeMenu));

    EXPECT_EQ (chordsOf (processor.progression()), (std::vector<ReadChord> { { "C", { 48, 55, 64, 72 }, 4 }, { "F/C", { 48, 53, 57, 65 }, 4 },
                                                                            { "G7", { 43, 53, 59, 62, 67 }, 8 } }));
    EXPECT_EQ (processor.progression().tonic, 60);
    EXPECT_EQ (processor.progressionName(), "Take " + juce::Time (processor.keptTakes().takes()[0].beganAt).formatted ("%H:%M"));
    EXPECT_EQ (processor.value ("progression"), 1.0f);
    EXPECT_EQ (takeMenu.getText(), chosen) << "the take stays chosen";

    // The editor opened shows it.
    open();
    EXPECT_EQ (lane().names(), (std::vector<juce::String> { "C", "F/C", "G7" }));
    EXPECT_EQ (menu().getText(), processor.progressionName());
}

// A file dropped on the window, as a host's drop hands it over: a MIDI file's chords or a
// progression file become the progression, switched on; anything else, a damaged file or more than
// one is refused, saying why, and the progression stays as it was. With the editor open, it tells
// beside its menu; else the chord display does.
TEST_F (ProgressionEditorTest, AFileDroppedOnTheWindowBecomesTheProgressionOrIsRefusedWithItsReason)
{
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto song = folder.getChildFile ("Song.mid");
    writeBlockChords (song, { { { 48, 60, 64, 67 }, 4 }, { { 45, 60, 64, 69 }, 4 }, { { 41, 60, 65, 69 }, 4 }, { { 43, 59, 62, 67 }, 4 } });
    const auto drop = [this] (const juce::StringArray& files)
    {
        EXPECT_TRUE (editor->isInterestedInFileDrag (files)) << "every drop is taken, to say what became of it";
        editor->filesDropped (files, 500, 300);
    };
    const std::vector<ReadChord> songChords { { "C", { 48, 60, 64, 67 }, 4 }, { "Am", { 45, 60, 64, 69 }, 4 },
                                              { "F", { 41, 60, 65, 69 }, 4 }, { "G", { 43, 59, 62, 67 }, 4 } };

    drop ({ song.getFullPathName() });
    EXPECT_EQ (chordsOf (processor.progression()), songChords);
    EXPECT_EQ (processor.progressionName(), "Song");
    EXPECT_EQ (processor.value ("progression"), 1.0f);
    EXPECT_EQ (editor->noticeShown(), "Playing the progression Song.");

    const auto ballad = folder.getChildFile ("ballad.json");
    ASSERT_TRUE (progressionFiles::write (ballad, factoryProgressions()[1]).wasOk());
    drop ({ ballad.getFullPathName() });
    EXPECT_EQ (processor.progression(), factoryProgressions()[1].progression);
    EXPECT_EQ (processor.progressionName(), factoryProgressions()[1].name);

    // Refused, each with its reason; what plays stays.
    const auto broken = folder.getChildFile ("broken.mid");
    ASSERT_TRUE (broken.replaceWithText ("MThd, but no more"));
    const auto melody = folder.getChildFile ("melody.mid");
    writeBlockChords (melody, { { { 72 }, 1 }, { { 74 }, 1 }, { { 76 }, 2 } });
    const auto sound = folder.getChildFile ("take.wav");
    ASSERT_TRUE (sound.replaceWithText ("RIFF"));
    const std::pair<juce::StringArray, juce::String> refused[] {
        { { broken.getFullPathName() }, "Could not use broken.mid: The file is not a standard MIDI file." },
        { { melody.getFullPathName() }, "Could not use melody.mid: The file holds no chords: no notes sound together or spell a chord." },
        { { sound.getFullPathName() }, "Could not use take.wav: Only the chords of a MIDI file (.mid) or a progression file (.json) become the progression." },
        { { song.getFullPathName(), ballad.getFullPathName() }, "Drop one file at a time: a MIDI file, or a progression file." },
    };
    for (const auto& [files, reason] : refused)
    {
        drop (files);
        EXPECT_EQ (editor->noticeShown(), reason);
        EXPECT_EQ (processor.progression(), factoryProgressions()[1].progression);
    }

    // With the editor open, beside its menu, and the lane shows what was dropped.
    auto& opened = open();
    drop ({ song.getFullPathName() });
    EXPECT_EQ (opened.noticeShown(), "Playing the progression Song.");
    opened.timerCallback();
    EXPECT_EQ (lane().names(), (std::vector<juce::String> { "C", "Am", "F", "G" }));
    drop ({ broken.getFullPathName() });
    EXPECT_EQ (opened.noticeShown(), "Could not use broken.mid: The file is not a standard MIDI file.");
}

// The menu: the factory's progressions, the player's own files from a data folder of the test's
// own, saving the progression played under the name asked for, loading a progression file and the
// chords of a MIDI file, and no progression; a damaged file refused with its reason.
TEST_F (ProgressionEditorTest, TheMenuPlaysFactoryAndOwnProgressionsMidiFilesSavesOneAndRefusesADamagedFile)
{
    ScopedDataHome dataHome;
    const auto data = folder.getChildFile ("data");
    dataHome.set (data.getFullPathName());
    const auto own = progressionFiles::userFolder();
    ASSERT_TRUE (own.isAChildOf (data));

    auto& opened = open();
    EXPECT_EQ (menu().getText(), "No progression");

    const auto& andalusian = factoryProgressions()[22];
    ASSERT_EQ (andalusian.name, "Andalusian cadence i-VII-VI-V");
    menu().chooseItem (andalusian.name);
    EXPECT_EQ (processor.progression(), andalusian.progression);
    EXPECT_EQ (processor.value ("progression"), 1.0f) << "a progression chosen plays";
    EXPECT_EQ (lane().numerals(), (std::vector<juce::String> { "i", "VII", "VI", "V" }));
    EXPECT_EQ (menu().getText(), andalusian.name);

    // Edited, then saved: the dialog offers its name in the player's folder; the file gets its
    // extension and the progression the name it was saved under.
    mouse.click (lane(), ProgressionLane::cardArea (3).getCentre());
    press ("REMOVE");
    const auto edited = processor.progression();
    ASSERT_EQ (edited.count, 3);
    menu().chooseFile = [&] (bool save, const juce::File& start, std::function<void (const juce::File&)> chosen)
    {
        EXPECT_TRUE (save);
        EXPECT_EQ (start, own.getChildFile (andalusian.name + ".json"));
        chosen (own.getChildFile ("Three of them"));
    };
    menu().chooseItem ("Save this progression as a file...");
    EXPECT_EQ (opened.noticeShown(), "Saved Three of them.json.");
    EXPECT_EQ (processor.progressionName(), "Three of them");
    NamedProgression saved;
    ASSERT_TRUE (progressionFiles::read (own.getChildFile ("Three of them.json"), saved).wasOk());
    EXPECT_EQ (saved.progression, edited);

    menu().chooseItem (factoryProgressions()[0].name);
    menu().chooseItem ("Three of them");
    EXPECT_EQ (processor.progression(), edited) << "listed among the player's own, and read back";
    EXPECT_EQ (opened.noticeShown(), "Playing the progression Three of them.");

    // The chords of a MIDI file, from where MIDI files are.
    const auto song = folder.getChildFile ("Blue song.mid");
    writeBlockChords (song, { { { 50, 65, 69, 72 }, 8 }, { { 43, 59, 62, 65 }, 4 } });
    menu().chooseMidiFile = [&] (const juce::File& start, std::function<void (const juce::File&)> chosen)
    {
        EXPECT_EQ (start, nuvel::editor::ClipFiles::saveFolder());
        chosen (song);
    };
    menu().chooseItem ("Load the chords of a MIDI file...");
    EXPECT_EQ (chordsOf (processor.progression()), (std::vector<ReadChord> { { "Dm7", { 50, 65, 69, 72 }, 8 }, { "G7", { 43, 59, 62, 65 }, 4 } }));
    EXPECT_EQ (opened.noticeShown(), "Playing the progression Blue song.");

    // Damaged: the reason, and nothing of it played.
    const auto broken = folder.getChildFile ("broken.json");
    ASSERT_TRUE (broken.replaceWithText (R"({ "format": "NuvelProgression", "version": 1, "tonic": 60, "chords": [ { "notes": [ 60, 64 ], "beats": 17 } ] })"));
    menu().chooseFile = [&] (bool save, const juce::File& start, std::function<void (const juce::File&)> chosen)
    {
        EXPECT_FALSE (save);
        EXPECT_EQ (start, own);
        chosen (broken);
    };
    menu().chooseItem ("Load a progression file...");
    EXPECT_EQ (opened.noticeShown(), R"(Could not load broken.json: Chord 1: its "beats" must be a whole number from 1 to 16.)");
    EXPECT_EQ (processor.progressionName(), "Blue song");

    menu().chooseItem ("No progression");
    EXPECT_TRUE (processor.progression().isEmpty());
    EXPECT_TRUE (lane().names().empty());

    // Nothing to save: said, and no file written.
    menu().chooseFile = [&] (bool, const juce::File&, std::function<void (const juce::File&)> chosen) { chosen (own.getChildFile ("Empty")); };
    menu().chooseItem ("Save this progression as a file...");
    EXPECT_EQ (opened.noticeShown(), "The progression holds no chords.");
    EXPECT_FALSE (own.getChildFile ("Empty.json").exists());
}

// While blocks are played, the chord playing is lit: in the chord display's row of the
// progression's chords, and in the editor's lane once it is open; none once the key is let go.
TEST_F (ProgressionEditorTest, TheChordPlayingIsLitInTheDisplayAndInTheEditor)
{
    Progression progression;
    progression.count = 4;
    for (const auto& [index, key] : { std::pair (0, 60), std::pair (1, 69), std::pair (2, 65), std::pair (3, 67) })
        progression.chords[(size_t) index] = { fourChords().keys[(size_t) key], 1 };
    processor.setProgression (progression, "Fifties");
    setParameter (processor, "progression", 1.0f);

    // The row's four cells, under the progression's name, in the chord display.
    const juce::Rectangle<int> cells[] { { 426, 327, 58, 22 }, { 488, 327, 58, 22 }, { 550, 327, 58, 22 }, { 612, 327, 59, 22 } };
    const auto litCells = [&]
    {
        const auto image = snapshot (*editor);
        juce::String lit;
        for (const auto& cell : cells)
            lit << (countNear (image, cell.reduced (3), nuvel::editor::limeColour, 4) > 100 ? "x" : ".");
        return lit;
    };
    play();
    EXPECT_EQ (litCells(), "....") << "shown, none playing";

    // A beat each, from the key at 120 BPM; the timer ticking halfway through each.
    driver.noteOn (driver.renderedSamples(), 62);
    juce::StringArray inDisplay;
    for (int chord = 0; chord < 5; ++chord)
    {
        play (beat);
        inDisplay.add (litCells());
    }
    EXPECT_EQ (inDisplay.joinIntoString (" "), "x... .x.. ..x. ...x x...");
    EXPECT_EQ (processor.getChordDescription(), "D") << "the name above is the chord sounding, in the key";
    ASSERT_NO_FATAL_FAILURE (snapshot (*editor, "editor-progression-row.png"));

    // The harmony header's switch: off, the display's line comes back; on, the row.
    auto& headerSwitch = named<juce::Button> (canvas(), "progression");
    mouse.click (headerSwitch);
    play (256);
    EXPECT_EQ (processor.value ("progression"), 0.0f);
    EXPECT_FALSE (named (canvas(), "Progression's chords").isVisible()) << "the row, and its drag, gone";
    mouse.click (headerSwitch);
    play (256);
    EXPECT_TRUE (named (canvas(), "Progression's chords").isVisible());

    open();
    std::vector<int> inLane;
    for (int chord = 0; chord < 4; ++chord)
    {
        play (beat);
        inLane.push_back (lane().litChord());
    }
    EXPECT_EQ (inLane, (std::vector<int> { 1, 2, 3, 0 }));

    driver.noteOff (driver.renderedSamples(), 62);
    play();
    EXPECT_EQ (lane().litChord(), -1);
}

// The drag of a pass writes one pass of the progression as the instrument plays it, in the key it
// was played in last: each chord where it begins, its bass below it, its name as a marker; the
// file named for the progression and its chords. The chord display's row drags the same file.
TEST_F (ProgressionEditorTest, TheDragWritesOnePassInTheKeyPlayedLast)
{
    Progression progression;
    progression.count = 3;
    progression.chords[0] = { fourChords().keys[60], 4 };
    progression.chords[1] = { fourChords().keys[65], 4 };
    progression.chords[2] = { fourChords().keys[67], 8 };
    processor.setProgression (progression, "Mine: a/b");
    setParameter (processor, "bass", 1.0f);
    setParameter (processor, "progression", 1.0f);
    strike (62);

    open();
    auto& handle = control ("DRAG MIDI");
    mouse.drag (handle, handle.getLocalBounds().getCentre(), handle.getLocalBounds().getCentre() + juce::Point<int> (40, 0));
    ASSERT_EQ (dragged.size(), 1u);
    EXPECT_EQ (dragged[0].getFileName(), "Nuvel progression Mine ab D G over D A7.mid") << "nothing of the name makes a folder";
    EXPECT_EQ (dragged[0].getParentDirectory(), folder.getChildFile ("clips"));

    // 960 ticks to the beat. With the bass on, each chord's lowest note is its bass, not doubled.
    const auto clip = readClip (dragged[0]);
    EXPECT_EQ (clip.markers, (std::vector<std::pair<int, juce::String>> { { 0, "D" }, { 3840, "G/D" }, { 7680, "A7" } }));
    EXPECT_EQ (clip.notes, (std::vector<std::pair<int, int>> { { 0, 50 }, { 0, 57 }, { 0, 66 }, { 0, 74 },
                                                              { 3840, 50 }, { 3840, 55 }, { 3840, 59 }, { 3840, 67 },
                                                              { 7680, 45 }, { 7680, 55 }, { 7680, 61 }, { 7680, 64 }, { 7680, 69 } }));

    // From the chord display, once the editor has closed: the same clip, the same file.
    findFirst<juce::CallOutBox> (*editor)->dismiss();
    deliverPendingMessages();
    tick();
    auto& row = named (canvas(), "Progression's chords");
    ASSERT_TRUE (row.isVisible());
    mouse.drag (row, row.getLocalBounds().getCentre(), row.getLocalBounds().getCentre() + juce::Point<int> (40, 0));
    ASSERT_EQ (dragged.size(), 2u);
    EXPECT_EQ (dragged[1], dragged[0]);

    // With no progression there is nothing to drag: the row is gone, the handle dimmed.
    processor.setProgression ({}, {});
    tick();
    EXPECT_FALSE (row.isVisible());
    open();
    EXPECT_FALSE (dynamic_cast<nuvel::editor::ClipDragSource&> (control ("DRAG MIDI")).isAvailable());
}

namespace
{
/** What a picture of a window with the progression editor open must show: the panel whole in the
    window, below the button that opened it; the chord playing lit, and no other. */
void expectProgressionPicture (NuvelEditor& editor, const juce::Image& image, int litChord)
{
    auto& panel = require (findFirst<ProgressionEditor> (editor), "the progression editor");
    auto& lane = require (findFirst<ProgressionLane> (panel), "the lane of chords");
    auto& button = named (editor, "EDIT PROGRESSION");
    const auto panelArea = inWindow (editor, panel);
    EXPECT_TRUE (editor.getLocalBounds().contains (panelArea)) << panelArea.toString();
    EXPECT_GT (panelArea.getY(), inWindow (editor, button).getBottom());

    ASSERT_EQ (lane.litChord(), litChord);
    for (int chord = 0; chord < lane.progression().chordCount(); ++chord)
    {
        const auto lime = countNear (image, editor.getLocalArea (&lane, ProgressionLane::cardArea (chord).reduced (4)), nuvel::editor::limeColour, 4);
        if (chord == litChord)
            EXPECT_GT (lime, 2000) << "chord " << chord + 1;
        else
            EXPECT_EQ (lime, 0) << "chord " << chord + 1;
    }
}
} // namespace

// Pictures of both windows with a factory progression playing, for a person to look at and for
// the README.
TEST_F (ProgressionEditorTest, PictureOfNuvelPlayingAProgression)
{
    processor.setChordSet ({}, {});
    setParameter (processor, "customChords", 0.0f);
    setParameter (processor, "bass", 1.0f);
    open();
    menu().chooseItem ("Canon I-V-vi-iii-IV-I-IV-V");

    // From D, into its third chord (two beats each).
    driver.noteOn (driver.renderedSamples(), 62);
    play (4 * beat + beat / 2);
    const auto image = snapshot (*editor, "editor-progression.png");
    expectProgressionPicture (*editor, image, 2);
    EXPECT_EQ (nuvel::editor::ClipFiles::fileNameOf (nuvel::editor::progressionClipOf (processor)),
               "Nuvel progression Canon I-V-vi-iii-IV-I-IV-V D A Bm F#m G D G A") << "as the README gives it";
}

TEST (ChordsProgressionEditor, PictureOfNuvelChordsPlayingAProgressionMadeOfATake)
{
    ChordsWindow window;
    auto& [screen, processor, editor] = window;

    // A take of a minor key's chords, a bar each, made the progression from the take menu.
    juce::AudioBuffer<float> none (0, 500);
    const auto blocks = [&] (int count, const std::vector<juce::MidiMessage>& first)
    {
        for (int block = 0; block < count; ++block)
        {
            juce::MidiBuffer midi;
            for (const auto& message : first)
                if (block == 0)
                    midi.addEvent (message, 0);
            processor.processBlock (none, midi);
        }
    };
    processor.selectExtension (3); // the ninth off: plain triads
    setParameter (processor, "keyMode", 2.0f); // minor
    setParameter (processor, "key", 9.0f);     // A
    auto held = 57;
    for (const auto key : { 57, 53, 48, 55, 57 })
    {
        blocks (192, { juce::MidiMessage::noteOff (1, held), juce::MidiMessage::noteOn (1, key, (juce::uint8) 100) });
        held = key;
    }
    blocks (192, { juce::MidiMessage::noteOff (1, held) });
    editor.timerCallback();

    ASSERT_NO_FATAL_FAILURE (makeAProgressionOfTheTake (named<juce::ComboBox> (editor, "Takes")));
    ASSERT_EQ (processor.progression().chordCount(), 5);
    EXPECT_EQ (processor.value ("progression"), 1.0f);

    // Played from E, into its fourth chord.
    click (named<juce::Button> (editor, "EDIT PROGRESSION"));
    blocks (192 * 3 + 96, { juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) });
    auto& panel = require (findFirst<ProgressionEditor> (editor), "the progression editor");
    panel.timerCallback();
    editor.timerCallback();

    const auto image = snapshot (editor, "chords-editor-progression.png");
    expectProgressionPicture (editor, image, 3);
    EXPECT_EQ (panel.noticeShown(), "");
    EXPECT_EQ (require (findFirst<nuvel::editor::ProgressionLane> (panel), "the lane").names(),
               (std::vector<juce::String> { "Am", "F", "C", "G", "Am" }));

    // Closed, the chord display shows the row of its chords, the fourth lit.
    findFirst<juce::CallOutBox> (editor)->dismiss();
    deliverPendingMessages();
    editor.timerCallback();
    const auto row = snapshot (editor, "chords-editor-progression-row.png");
    EXPECT_GT (countNear (row, { 578, 330, 38, 16 }, nuvel::editor::limeColour, 4), 300) << "the fourth of five cells";
    EXPECT_EQ (countNear (row, { 429, 330, 38, 16 }, nuvel::editor::limeColour, 4), 0) << "the first";
}
