/*
 * Each test acts on the editor or sends notes, renders blocks through a real processor, refreshes
 * the editor and then checks three things against each other: the stored chord set, what the card
 * or window shows, and which notes sound. The fixture joins an offline driver, which feeds and
 * renders the processor, to a sink that records its notes. Learning runs in a fixed order: LEARN,
 * then the key that is to learn, then the chord's notes, with blocks rendered between the steps.
 * One test does without the fixture and builds its own processor and editor, reading the notes
 * from the MIDI buffer instead.
 */
#include "EditorTestSupport.h"
#include "OfflineDriver.h"
#include "performer/PerformerHarness.h"
#include "chords/ChordSetFile.h"
#include "TestParameters.h"
#include "chords/FactoryChordSets.h"
#include "editor/ChordSetMenu.h"
#include "editor/LearnCard.h"
#include "plugins/NuvelChordsProcessor.h"

// Teaching keys chords in the window: with a keyboard, with the mouse alone, replacing, removing
// and auditioning, and that learning sounds only what is played and leaves nothing on.

using namespace editorTests;
using nuvel::editor::LearnCard;

namespace
{
// Builds an expected chord, its notes in the order given: { 48, 55, 63, 70 } puts 48 in notes[0]
// and 70 in notes[3], and leaves count at 4. The tests list them from lowest to highest, whatever
// order they were clicked in.
nuvel::LearnedChord chordOf (std::initializer_list<int> notes)
{
    nuvel::LearnedChord chord;
    for (const auto note : notes)
        chord.notes[(size_t) chord.count++] = (uint8_t) note;
    return chord;
}

/** A press and release of the mouse on a key of the window's keyboard, as the framework delivers them. */
void click (juce::MidiKeyboardComponent& keyboard, int note)
{
    const auto area = keyboard.getRectangleForKey (note);
    // The point lies 85% of the way down the key: for a key 100 high, 85 below its top. The upper
    // part of a white key is partly covered by its black neighbours, so a point there could fall
    // on another note.
    const juce::Point<float> at (area.getCentreX(), area.getY() + area.getHeight() * 0.85f);
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    // Press and release share one place and one time, a single click without a drag, and differ
    // only in the button modifier.
    const auto event = [&] (bool down)
    {
        return juce::MouseEvent (source, at, down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &keyboard, &keyboard, now, at, now, 1, false);
    };
    keyboard.mouseDown (event (true));
    keyboard.mouseUp (event (false));
}

class LearnCardTest : public EditorTest
{
protected:
    // The sink is attached once the base class is set up, so it hears the test's notes from the
    // first block on.
    void SetUp() override
    {
        EditorTest::SetUp();
        processor.observeNotes (&sounded);
    }

    // The sink is a member of this fixture and is destroyed before anything the base class holds,
    // so the processor has to drop its pointer here first.
    void TearDown() override { processor.observeNotes (nullptr); }

    // These three search the canvas at each call and dereference what they find, so they need a
    // live editor: no test calls them after editor.reset().
    LearnCard& card() { return *findFirst<LearnCard> (canvas()); }
    juce::MidiKeyboardComponent& keyboard() { return *findFirst<juce::MidiKeyboardComponent> (canvas()); }
    juce::Button& cardButton (const juce::String& name) { return named<juce::Button> (card(), name); }

    /** A few blocks, the editor refreshed after them. */
    void play (int64_t samples = 1024)
    {
        // The default of 1024 samples is four of the driver's 256-sample blocks, about 21 ms at 48
        // kHz. The sink's start is moved to the present position before rendering, and the tick
        // comes last so that the editor shows what those blocks did.
        sounded.blockStart = driver.renderedSamples();
        driver.render (samples);
        tick();
    }

    // All the notes go down together and are rendered before any is released, so processor and
    // editor see them held at the same time. A single note given while learning waits for a key
    // chooses that key.
    void pressAndRelease (std::initializer_list<int> notes)
    {
        for (const auto note : notes)
            driver.noteOn (driver.renderedSamples(), note);
        play();
        for (const auto note : notes)
            driver.noteOff (driver.renderedSamples(), note);
        play();
    }

    performerTests::RecordingSink sounded;
    OfflineDriver driver { processor, 48000.0, 256 };
};
} // namespace

// Key 60 is pressed first and becomes the key that learns. The four notes after it are its chord,
// and pressing 60 again at the end proves that learning is over.
TEST_F (LearnCardTest, LearnsAChordPlayedOnAKeyboardAndSoundsOnlyWhatIsPlayed)
{
    ASSERT_FALSE (card().isVisible());
    click (named<juce::Button> (canvas(), "LEARN"));
    play();
    ASSERT_TRUE (card().isVisible());

    // The key: it sounds as itself, no chord and no bass.
    driver.noteOn (driver.renderedSamples(), 60);
    play();
    EXPECT_EQ (sounded.held(), (std::vector<int> { 60 }));
    // The bass is listed apart from the other notes, by held (true), so a key sounding as itself
    // must leave that list empty.
    EXPECT_TRUE (sounded.held (true).empty());
    driver.noteOff (driver.renderedSamples(), 60);
    play();

    // The chord, played whole: named as its notes go down, as it will be once taken; taken once
    // they are released, and the key plays it from then on.
    EXPECT_EQ (card().texts().subline, "holds no chord yet");
    for (const auto note : { 48, 55, 63, 70 })
        driver.noteOn (driver.renderedSamples(), note);
    play();
    // The texts are copied while the notes are down, because the card's wording changes once they
    // are released. The copy is compared below with what it says then.
    const auto whilePlayed = card().texts();
    ASSERT_NO_FATAL_FAILURE (snapshot (*editor, "editor-learning-played.png"));
    for (const auto note : { 48, 55, 63, 70 })
        driver.noteOff (driver.renderedSamples(), note);
    play();

    // Keys are indexed by MIDI note number. The chord belongs to key 60, though 60 is not among
    // its notes.
    EXPECT_EQ (processor.chordSet().keys[60], chordOf ({ 48, 55, 63, 70 }));
    EXPECT_EQ (whilePlayed.subline, "gets Cm7");
    EXPECT_EQ (card().texts().headline, whilePlayed.headline + " plays Cm7");
    EXPECT_EQ (whilePlayed.text, card().texts().text + ". Let go of every key to keep it.") << "its notes, named as when taken";
    // The test never sets this parameter itself: learning a chord has switched it on.
    EXPECT_EQ (processor.value ("customChords"), 1.0f) << "a learned chord is played at once";
    EXPECT_TRUE (sounded.held().empty()) << "nothing left on";
    ASSERT_NO_FATAL_FAILURE (snapshot (*editor, "editor-learned.png"));

    driver.noteOn (driver.renderedSamples(), 60);
    play();
    EXPECT_EQ (sounded.held(), (std::vector<int> { 48, 55, 63, 70 }));
    // The bass is 24, two octaves below 48, the chord's lowest note.
    EXPECT_EQ (sounded.held (true), (std::vector<int> { 24 }));
    EXPECT_EQ (processor.getChordDescription(), "Cm7");
}

// Clicked notes are gathered one at a time, and letting go of the mouse does not end the chord as
// releasing played keys does, so CONFIRM has to. After key 62 is chosen, the clicks 50, 57, 65, 60
// and 57 leave 50, 65 and 60, which are stored as 50, 60, 65.
TEST_F (LearnCardTest, LearnsAChordClickedNoteByNoteWithTheMouseAndConfirmed)
{
    // The keyboard takes a click only where it can be seen: in a window on the desktop, whose X
    // errors its host would keep to itself.
    QuietXErrors quietXErrors;
    OnDesktop shown { *editor };

    click (named<juce::Button> (canvas(), "LEARN"));
    play();

    click (keyboard(), 62);
    play();
    for (const auto note : { 50, 57, 65, 60, 57 }) // the second A takes the first out again
    {
        click (keyboard(), note);
        play();
    }

    EXPECT_TRUE (card().isGathered (50) && card().isGathered (65) && card().isGathered (60));
    EXPECT_FALSE (card().isGathered (57));
    ASSERT_TRUE (cardButton ("CONFIRM").isEnabled());
    ASSERT_NO_FATAL_FAILURE (snapshot (*editor, "editor-learning.png"));

    click (cardButton ("CONFIRM"));
    play();
    EXPECT_EQ (processor.chordSet().keys[62], chordOf ({ 50, 60, 65 }));
    EXPECT_TRUE (sounded.held().empty()) << "the clicks left nothing on";
    // The gathered marks are cleared once the chord is taken.
    EXPECT_FALSE (card().isGathered (50));
}

TEST_F (LearnCardTest, AKeysChordIsHeardReplacedAndRemoved)
{
    // The set is loaded and switched on before learning starts, so key 62 already has a chord to
    // hear, replace and remove.
    processor.setChordSet (factoryChordSets()[0].chords, factoryChordSets()[0].name);
    setParameter (processor, "customChords", 1.0f);

    click (named<juce::Button> (canvas(), "LEARN"));
    play();
    pressAndRelease ({ 62 });
    ASSERT_TRUE (cardButton ("PLAY").isVisible()) << "D4 holds Dm7";
    ASSERT_TRUE (cardButton ("REMOVE").isVisible());

    // Heard while PLAY is held down, and no longer.
    cardButton ("PLAY").setState (juce::Button::buttonDown);
    // The button is put in its down state and kept there while blocks are rendered. A full click
    // would be over before any block could show the chord sounding.
    play();
    EXPECT_EQ (sounded.held(), (std::vector<int> { 50, 57, 60, 65 }));
    cardButton ("PLAY").setState (juce::Button::buttonNormal);
    play();
    EXPECT_TRUE (sounded.held().empty());

    // Replaced by a chord played whole, which the card names beside the one held as it is played.
    for (const auto note : { 50, 53, 57, 60, 64 })
        driver.noteOn (driver.renderedSamples(), note);
    // Key 62 is still the one learning here, as PLAY only sounds its chord and does not end the
    // learning.
    play();
    EXPECT_EQ (card().texts().subline, "holds Dm7, gets Dm9");
    for (const auto note : { 50, 53, 57, 60, 64 })
        driver.noteOff (driver.renderedSamples(), note);
    play();
    EXPECT_EQ (processor.chordSet().keys[62], chordOf ({ 50, 53, 57, 60, 64 }));

    // Removed: the key plays the chord the settings build.
    click (named<juce::Button> (canvas(), "LEARN"));
    // Taking the new chord ended the learning, so LEARN and the key have to be chosen again before
    // REMOVE applies to it.
    play();
    pressAndRelease ({ 62 });
    click (cardButton ("REMOVE"));
    play();
    // A count of 0 is how a key without a chord is stored.
    EXPECT_EQ (processor.chordSet().keys[62].count, 0);
    EXPECT_EQ (processor.chordSet().keys[60].count, 4) << "the others stay";
}

TEST_F (LearnCardTest, CancellingOrClosingTheWindowEndsLearningWithNothingLeftOn)
{
    click (named<juce::Button> (canvas(), "LEARN"));
    play();
    pressAndRelease ({ 64 });
    // These two notes are left down on purpose, so that CANCEL arrives in the middle of a chord.
    driver.noteOn (driver.renderedSamples(), 52);
    driver.noteOn (driver.renderedSamples(), 59);
    play();
    EXPECT_EQ (sounded.held(), (std::vector<int> { 52, 59 }));

    click (cardButton ("CANCEL"));
    play();
    EXPECT_TRUE (sounded.held().empty()) << "the notes held end with the learning";
    EXPECT_FALSE (card().isVisible());
    EXPECT_EQ (processor.chordSet().keys[64].count, 0) << "nothing was learned";
    // The releases come only after learning has ended, and leave no key down for the next part.
    driver.noteOff (driver.renderedSamples(), 52);
    driver.noteOff (driver.renderedSamples(), 59);
    play();

    // Learning again, then the window closes: the next key plays its chord again.
    click (named<juce::Button> (canvas(), "LEARN"));
    play();
    // The editor is destroyed while learning is on. From here the blocks are rendered by hand,
    // since play() would also refresh an editor that no longer exists.
    editor.reset();
    driver.noteOn (driver.renderedSamples(), 60);
    sounded.blockStart = driver.renderedSamples();
    driver.render (512);
    // With learning still on, 60 would sound alone. Four notes show that the key is back to the
    // chord the settings build.
    EXPECT_EQ (sounded.held(), (std::vector<int> { 60, 64, 67, 74 }));
}

TEST_F (LearnCardTest, TheKeyboardMarksTheKeysThatHoldChordsAndTheMenuPlaysAFactorySet)
{
    auto& menu = *findFirst<nuvel::editor::ChordSetMenu> (canvas());
    EXPECT_EQ (menu.getText(), "No chord set");
    menu.chooseItem ("A minor colours");
    EXPECT_EQ (processor.chordSetName(), "A minor colours");
    EXPECT_EQ (processor.value ("customChords"), 1.0f) << "choosing a set plays it";
    // The refresh lets the window take up the new set before its picture is taken.
    tick();

    driver.noteOn (driver.renderedSamples(), 64);
    play();
    EXPECT_EQ (processor.getChordDescription(), "E7b9");

    const auto image = snapshot (*editor, "editor-chord-set.png");
    const auto keyArea = [&] (int note)
    {
        // Only the bottom third of the key is searched: a height of 90 loses 60 from its top. The
        // area is then turned from the keyboard's coordinates into the editor's, which are those
        // of the picture.
        const auto area = keyboard().getRectangleForKey (note).toNearestInt();
        return editor->getLocalArea (&keyboard(), area.withTrimmedTop (area.getHeight() * 2 / 3));
    };
    EXPECT_GT (countNear (image, keyArea (57), nuvel::editor::deepColour, 12), 10) << "A3 holds a chord: a dot";
    EXPECT_EQ (countNear (image, keyArea (55), nuvel::editor::deepColour, 12), 0) << "G3 holds none";

    menu.chooseItem ("No chord set");
    // The menu's first entry does more than switch the set off: it empties it.
    EXPECT_TRUE (processor.chordSet().isEmpty());
}

TEST (ChordsLearnCard, NuvelChordsLearnsAndSendsTheChord)
{
    NuvelChordsProcessor processor;
    NuvelEditor editor (processor, processor.keysOut);
    editor.setVisible (true);
    auto& canvas = *findFirst<nuvel::editor::Canvas> (editor);

    processor.setPlayConfigDetails (0, 0, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    // The processor is set up with no audio inputs or outputs, so the buffer has no channels and
    // only the MIDI matters.
    juce::AudioBuffer<float> none (0, 256);
    std::vector<int> on;
    // Renders one block with the messages at its first sample. The processor works on the buffer
    // in place, so what is read back is its output. Note-ons are added to a list that grows over
    // the blocks, note-offs are passed over, and the editor's timer is called by hand as no
    // message loop runs it.
    const auto block = [&] (std::initializer_list<juce::MidiMessage> messages)
    {
        juce::MidiBuffer midi;
        for (const auto& message : messages)
            midi.addEvent (message, 0);
        processor.processBlock (none, midi);
        for (const auto metadata : midi)
            if (metadata.getMessage().isNoteOn())
                on.push_back (metadata.getMessage().getNoteNumber());
        editor.timerCallback();
    };

    click (named<juce::Button> (canvas, "LEARN"));
    block ({});
    block ({ juce::MidiMessage::noteOn (1, 65, (juce::uint8) 90) });
    block ({ juce::MidiMessage::noteOff (1, 65) });
    block ({ juce::MidiMessage::noteOn (1, 41, (juce::uint8) 90), juce::MidiMessage::noteOn (1, 57, (juce::uint8) 90),
             juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), juce::MidiMessage::noteOn (1, 67, (juce::uint8) 90) });
    ASSERT_NO_FATAL_FAILURE (snapshot (editor, "chords-editor-learning.png"));
    block ({ juce::MidiMessage::noteOff (1, 41), juce::MidiMessage::noteOff (1, 57), juce::MidiMessage::noteOff (1, 64),
             juce::MidiMessage::noteOff (1, 67) });
    EXPECT_EQ (processor.chordSet().keys[65], chordOf ({ 41, 57, 64, 67 }));
    // The list covers every block so far: 65 from choosing the key, then the four notes of the
    // chord, with no bass added to any of them.
    EXPECT_EQ (on, (std::vector<int> { 65, 41, 57, 64, 67 })) << "each key sent as itself while learning";

    // What became of it is put away with a click, and the key plays its chord.
    auto& card = *findFirst<LearnCard> (canvas);
    EXPECT_TRUE (card.isVisible());
    // Only the release is sent, straight to the card, as that is what puts it away.
    card.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                    &card, &card, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false));
    EXPECT_FALSE (card.isVisible());
    on.clear();
    block ({ juce::MidiMessage::noteOn (1, 65, (juce::uint8) 90) });
    // Sorted so that the check does not depend on the order in which the chord's notes are sent.
    // The bass, 17, is two octaves below 41.
    std::sort (on.begin(), on.end());
    EXPECT_EQ (on, (std::vector<int> { 17, 41, 57, 64, 67 })) << "Fmaj9 with its bass";
    EXPECT_EQ (processor.getChordDescription(), "Fmaj9");
    ASSERT_NO_FATAL_FAILURE (snapshot (editor, "chords-editor-chord-set.png"));
}

// A refused file's message stays while nothing happens, and goes with whatever the player does
// next, or with a click on it.
TEST_F (LearnCardTest, ARefusedChordSetFilesMessageGoesWithTheNextActionOrAClick)
{
    QuietXErrors quietXErrors;
    OnDesktop shown { *editor };

    const auto broken = chordSetFiles::userFolder().getChildFile ("Broken.json");
    // The folder may not be there yet. Creating one that already exists also succeeds.
    ASSERT_TRUE (broken.getParentDirectory().createDirectory().wasOk());
    // The JSON itself is well formed, but its one chord holds note 200, above MIDI's highest, 127.
    ASSERT_TRUE (broken.replaceWithText (R"({ "format": "NuvelChordSet", "version": 1, "chords": [ { "key": 60, "notes": [ 200 ] } ] })"));
    auto& menu = *findFirst<nuvel::editor::ChordSetMenu> (canvas());
    // Where the message appears, in the editor's coordinates: x from 426 to 687, y from 309 to
    // 352. It is tied to the layout and must move with it.
    const juce::Rectangle<int> line { 426, 309, 261, 43 };
    const auto shownLine = [&] { return snapshot (*editor).getClippedImage (line).createCopy(); };
    PeerMouse mouse { *editor };

    // One action that has to put the message away, with the words that name it in a failure.
    struct Case
    {
        const char* action;
        std::function<void()> perform;
    };

    // The cases run in this order on one editor, each starting from what the last one left. That
    // is why LEARN is cancelled again within its own case.
    const Case cases[] {
        { "a factory set chosen", [&] { menu.chooseItem ("A minor colours"); } },
        { "another chord set file chosen", [&] { menu.chooseItem ("Broken"); menu.chooseItem ("No chord set"); } },
        { "a chord played", [&] { pressAndRelease ({ 62 }); } },
        { "a preset loaded by the host", [&] { processor.setCurrentProgram (3); } },
        { "a preset stepped to", [&] { click (named<juce::Button> (canvas(), ">")); } },
        { "LEARN", [&] { click (named<juce::Button> (canvas(), "LEARN")); click (named<juce::Button> (card(), "CANCEL")); } },
        { "a click on it", [&] { mouse.click (*editor, line.getCentre()); } },
    };

    for (const auto& c : cases)
    {
        tick();
        // Taken afresh for each case, since earlier actions may have changed the window. The
        // message is judged by its pixels alone, so it shows as a difference from this picture.
        const auto before = shownLine();
        menu.chooseItem ("Broken");
        tick();
        const auto refused = shownLine();
        EXPECT_FALSE (imagesEqual (refused, before)) << c.action << ": the reason is shown";

        // Ten seconds of nothing, and a click beside it: it stays.
        for (int i = 0; i < 240; ++i)
            tick();
        // At y = 380 the click falls below the message, whose area ends at 352.
        mouse.click (*editor, { 500, 380 });
        tick();
        EXPECT_TRUE (imagesEqual (shownLine(), refused)) << c.action << ": it stays until read";

        c.perform();
        tick();
        EXPECT_FALSE (imagesEqual (shownLine(), refused)) << c.action << " puts it away";
    }

    // The file lies in the user's chord set folder, which outlasts the test. The loop's checks are
    // EXPECTs, so a failed case still leads here.
    broken.deleteFile();
}
