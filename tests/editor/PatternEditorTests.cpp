#include "EditorTestSupport.h"
#include "OfflineDriver.h"
#include "TestParameters.h"
#include "UserFolderTestSupport.h"
#include "chords/FactoryPatterns.h"
#include "chords/PatternFile.h"
#include "editor/PatternEditor.h"
#include "editor/PatternGrid.h"
#include "editor/PatternMenu.h"
#include "performer/PatternBuilder.h"
#include "performer/PerformerHarness.h"
#include "plugins/NuvelChordsProcessor.h"

// The pattern editor in both windows: a pattern written with the mouse alone, every press and
// release delivered through the window's peer as the system delivers them; the menu of patterns
// and its files, in a data folder of the test's own; the step playing lit while blocks are
// played; and pictures of both windows with the step grid, in build/test-output.

using namespace editorTests;
using nuvel::Pattern;
using nuvel::PatternStep;
using nuvel::editor::PatternEditor;
using nuvel::editor::PatternGrid;

namespace
{
/** What a picture of a window with the pattern editor open must show: the panel whole in the
    window, above the button that opened it; the step playing lit; a bar in every hit's cell and in
    none of the rests'. */
void expectPatternPicture (NuvelEditor& editor, const juce::Image& image, int litStep)
{
    auto& panel = require (findFirst<PatternEditor> (editor), "the pattern editor");
    auto& grid = require (findFirst<PatternGrid> (panel), "the step grid");
    auto& button = named (editor, "EDIT PATTERN  +");
    const auto panelArea = inWindow (editor, panel);
    EXPECT_TRUE (editor.getLocalBounds().contains (panelArea)) << panelArea.toString();
    EXPECT_LT (panelArea.getBottom(), inWindow (editor, button).getY());

    ASSERT_EQ (grid.litStep(), litStep);
    const auto onGrid = [&] (juce::Rectangle<int> area) { return editor.getLocalArea (&grid, area); };
    EXPECT_GT (countNear (image, onGrid (PatternGrid::numberArea (litStep)), nuvel::editor::limeColour, 4), 100);

    const auto& pattern = grid.pattern();
    for (int step = 0; step < pattern.stepCount(); ++step)
    {
        const auto bars = countNear (image, onGrid (PatternGrid::barArea (step).reduced (2)), nuvel::editor::deepColour, 4);
        if (pattern.steps[(size_t) step].kind == PatternStep::Kind::hit)
            EXPECT_GT (bars, 6) << "step " << step + 1;
        else
            EXPECT_EQ (bars, 0) << "step " << step + 1;
    }
}

class PatternEditorTest : public DesktopEditorTest
{
protected:
    PatternEditor& open()
    {
        mouse.click (named<juce::Button> (canvas(), "EDIT PATTERN  +"));
        deliverPendingMessages();
        return require (findFirst<PatternEditor> (*editor), "the pattern editor");
    }

    PatternGrid& grid() { return require (findFirst<PatternGrid> (*editor), "the step grid"); }
    juce::Component& control (const juce::String& name) { return named (require (findFirst<PatternEditor> (*editor), "the pattern editor"), name); }
    void press (const juce::String& name) { mouse.click (control (name)); }

    PeerMouse mouse { *editor };
};
} // namespace

// Every part of a pattern, written with the mouse from the instance's first pattern (one hit of the
// whole chord, its other steps hits too), the instance's pattern checked after each action.
TEST_F (PatternEditorTest, APatternIsWrittenWithTheMouseAlone)
{
    using namespace patternBuilder;
    open();
    // A copy: the pattern a plug-in plays is replaced whole by each edit.
    const auto played = [this] { return processor.pattern(); };
    const auto step = [&played] (int index) { return played().steps[(size_t) index]; };
    const auto bar = [this] (int index) { return PatternGrid::barArea (index).getCentre(); };
    const auto note = [this] (int index, int row) { mouse.click (grid(), PatternGrid::noteArea (index, row).getCentre()); };
    const auto selectStep = [this] (int index) { mouse.click (grid(), PatternGrid::numberArea (index).getCentre()); };

    ASSERT_EQ (processor.value ("pattern"), 0.0f);
    for (int i = 0; i < 7; ++i)
        press ("Length +");
    EXPECT_EQ (played().length, 8);
    EXPECT_EQ (processor.value ("pattern"), 1.0f) << "an edit plays the pattern";

    press ("Pattern rate 1/8");
    EXPECT_EQ (played().rate, Pattern::Rate::eighth);
    for (int i = 0; i < 4; ++i)
        press ("Swing +");
    EXPECT_EQ (played().swing, 54);
    press ("Start BAR");
    EXPECT_EQ (played().start, Pattern::Start::bar);

    // Clicks on the bars: hit to rest and back.
    for (const auto index : { 1, 5 })
        mouse.click (grid(), bar (index));
    EXPECT_EQ (step (1).kind, PatternStep::Kind::rest);
    EXPECT_EQ (step (5).kind, PatternStep::Kind::rest);
    mouse.click (grid(), bar (5));
    EXPECT_EQ (step (5).kind, PatternStep::Kind::hit);

    // A drag up on one bar, and one across three, the rest among them made a hit.
    mouse.drag (grid(), bar (0), { bar (0).x, PatternGrid::yOfVelocity (150) });
    EXPECT_EQ (step (0).velocity, 150);
    mouse.drag (grid(), { bar (1).x, PatternGrid::yOfVelocity (60) }, { bar (3).x, PatternGrid::yOfVelocity (60) });
    for (const auto index : { 1, 2, 3 })
    {
        EXPECT_EQ (step (index).kind, PatternStep::Kind::hit) << index;
        EXPECT_EQ (step (index).velocity, 60) << index;
    }
    EXPECT_EQ (step (4).velocity, 100) << "the drag ended on the fourth step";

    // Chord tones by their rows, one taken out again, then the whole chord.
    note (2, 1);
    note (2, 3);
    EXPECT_EQ (step (2), (PatternStep) hit().tones ({ 1, 3 }).velocity (60));
    note (2, 3);
    EXPECT_EQ (step (2), (PatternStep) hit().tones ({ 1 }).velocity (60));
    note (2, 0);
    EXPECT_EQ (step (2), (PatternStep) hit().velocity (60));
    note (4, 2);
    note (4, 4);

    // The selected step's details, below the grid.
    selectStep (4);
    EXPECT_EQ (grid().selectedStep(), 4);
    press ("Octave +");
    EXPECT_EQ (step (4).octave, 1);
    press ("Gate -");
    press ("Gate -");
    EXPECT_EQ (step (4).gate, 0.4f);
    press ("Strum DOWN");
    EXPECT_EQ (step (4).strum, PatternStep::Strum::down);
    press ("Ratchet 3");
    EXPECT_EQ (step (4).ratchet, 3);

    selectStep (6);
    press ("Step TIE");
    EXPECT_EQ (step (6).kind, PatternStep::Kind::tie);
    press ("Gate +");
    EXPECT_EQ (step (6).gate, 0.55f);

    const auto written = patternOf (Pattern::Rate::eighth,
                                    { hit().velocity (150), hit().velocity (60), hit().velocity (60), hit().velocity (60),
                                      hit().tones ({ 2, 4 }).octave (1).gate (0.4f).strum (PatternStep::Strum::down).ratchet (3), hit(),
                                      hit().gate (0.55f), hit() },
                                    54, Pattern::Start::bar);
    auto expected = written;
    expected.steps[6].kind = PatternStep::Kind::tie;
    EXPECT_EQ (played(), expected);
    EXPECT_EQ (grid().pattern(), played()) << "the grid shows what plays";
    EXPECT_TRUE (processor.patternName().isEmpty()) << "the pattern keeps its name";

    // It is the instance's: saved with the project.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    NuvelProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (restored.pattern(), expected);
}

// A pattern put in place elsewhere while the editor is open (a project restored) shows at the next
// tick; what the pop-over hides rests while it is open and comes back when it closes; closing the
// window deletes the editor with it.
TEST_F (PatternEditorTest, ThePopOverFollowsThePatternAndLetsWhatItHidesRest)
{
    auto& panel = open();
    auto& pad = named (canvas(), "Pad 1 MAJ");
    auto& keyboard = *findFirst<juce::MidiKeyboardComponent> (canvas());
    EXPECT_FALSE (pad.isVisible()) << "under the pop-over";
    EXPECT_TRUE (keyboard.isVisible()) << "below it";

    const auto& waltz = factoryPatterns()[5];
    processor.setPattern (waltz.pattern, waltz.name);
    panel.timerCallback();
    EXPECT_EQ (grid().pattern(), waltz.pattern);
    EXPECT_EQ (require (findFirst<nuvel::editor::PatternMenu> (panel), "the menu").getText(), waltz.name);

    // The panel has the keyboard focus, so that Escape closes it.
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), &panel);
    require (editor->getPeer(), "the window's peer").handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    deliverPendingMessages();
    EXPECT_EQ (findFirst<PatternEditor> (*editor), nullptr);
    EXPECT_TRUE (pad.isVisible());

    juce::Component::SafePointer<PatternEditor> reopened (&open());
    editor.reset();
    EXPECT_EQ (reopened.getComponent(), nullptr);
    deliverPendingMessages();
}

// The menu plays a factory pattern and the player's own files, from a data folder of the test's
// own; saves the pattern played, as edited, under the name asked for; and refuses a damaged file
// with its reason, leaving the pattern as it was.
TEST_F (PatternEditorTest, TheMenuPlaysFactoryAndOwnPatternsSavesOneAndRefusesADamagedFile)
{
    using namespace patternBuilder;
    ScopedDataHome dataHome;
    const auto data = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nuvel-data", {}, false);
    dataHome.set (data.getFullPathName());
    const auto folder = patternFiles::userFolder();
    ASSERT_TRUE (folder.isAChildOf (data));

    auto& panel = open();
    auto& menu = require (findFirst<nuvel::editor::PatternMenu> (panel), "the pattern menu");
    EXPECT_EQ (menu.getText(), "Pattern of this project");

    menu.chooseItem ("New pattern");
    EXPECT_EQ (processor.pattern(), nuvel::editor::PatternMenu::newPattern());
    EXPECT_EQ (processor.patternName(), "New pattern");
    EXPECT_EQ (processor.pattern().stepCount(), 16);

    const auto& bossa = factoryPatterns()[6];
    ASSERT_EQ (bossa.name, "Bossa comp");
    menu.chooseItem ("Bossa comp");
    EXPECT_EQ (processor.pattern(), bossa.pattern);
    EXPECT_EQ (processor.patternName(), "Bossa comp");
    EXPECT_EQ (processor.value ("pattern"), 1.0f) << "a pattern chosen plays";
    EXPECT_EQ (grid().pattern(), bossa.pattern);
    EXPECT_EQ (menu.getText(), "Bossa comp");

    const NamedPattern offbeats { "Offbeats", patternOf (Pattern::Rate::eighth, { rest(), hit().velocity (110).gate (0.4f) }, 50, Pattern::Start::bar) };
    ASSERT_TRUE (patternFiles::write (folder.getChildFile ("Offbeats.json"), offbeats).wasOk());
    menu.chooseItem ("Offbeats");
    EXPECT_EQ (processor.pattern(), offbeats.pattern);
    EXPECT_EQ (processor.patternName(), "Offbeats");
    EXPECT_EQ (panel.noticeShown(), "Playing the pattern Offbeats.");

    // Edited, then saved: the dialog offers the pattern's name in the folder, the file gets its
    // extension, and the pattern the name it was saved under.
    mouse.click (grid(), PatternGrid::barArea (0).getCentre());
    EXPECT_TRUE (panel.noticeShown().isEmpty()) << "an edit puts the notice away";
    const auto edited = processor.pattern();
    ASSERT_NE (edited, offbeats.pattern);
    menu.chooseFile = [&] (bool save, const juce::File& start, std::function<void (const juce::File&)> chosen)
    {
        EXPECT_TRUE (save);
        EXPECT_EQ (start, folder.getChildFile ("Offbeats.json"));
        chosen (folder.getChildFile ("My groove"));
    };
    menu.chooseItem ("Save this pattern as a file...");
    EXPECT_EQ (panel.noticeShown(), "Saved My groove.json.");
    EXPECT_EQ (processor.patternName(), "My groove");
    EXPECT_EQ (menu.getText(), "My groove");
    NamedPattern saved;
    ASSERT_TRUE (patternFiles::read (folder.getChildFile ("My groove.json"), saved).wasOk());
    EXPECT_EQ (saved, (NamedPattern { "My groove", edited }));

    menu.chooseItem ("Bossa comp");
    menu.chooseItem ("My groove");
    EXPECT_EQ (processor.pattern(), edited) << "listed among the player's own, and read back";

    // A damaged file from elsewhere: the reason, and nothing of it played.
    const auto broken = data.getChildFile ("broken.json");
    ASSERT_TRUE (broken.replaceWithText (R"({ "format": "NuvelPattern", "version": 1, "steps": [ { "velocity": 300 } ] })"));
    menu.chooseFile = [&] (bool save, const juce::File& start, std::function<void (const juce::File&)> chosen)
    {
        EXPECT_FALSE (save);
        EXPECT_EQ (start, folder);
        chosen (broken);
    };
    menu.chooseItem ("Load a pattern file...");
    EXPECT_EQ (panel.noticeShown(), R"(Could not load broken.json: Step 1: its "velocity" must be a whole number from 1 to 200.)");
    ASSERT_NO_FATAL_FAILURE (snapshot (panel, "pattern-editor-refused.png"));
    EXPECT_EQ (processor.pattern(), edited);
    EXPECT_EQ (processor.patternName(), "My groove");

    // It stays until the next choice; a file chosen and cancelled puts it away and changes nothing.
    for (int i = 0; i < 240; ++i)
        panel.timerCallback();
    EXPECT_FALSE (panel.noticeShown().isEmpty());
    menu.chooseFile = [] (bool, const juce::File&, std::function<void (const juce::File&)> chosen) { chosen ({}); };
    menu.chooseItem ("Load a pattern file...");
    EXPECT_TRUE (panel.noticeShown().isEmpty());
    EXPECT_EQ (processor.pattern(), edited);

    data.deleteRecursively();
}

// While blocks are played, the step sounding is lit, one after another, and none once the chord
// has ended; a step edited while the pattern plays is heard when its turn comes.
TEST_F (PatternEditorTest, TheStepPlayingIsLitAndAnEditIsHeardAtItsStep)
{
    using namespace patternBuilder;
    processor.setPattern (patternOf (Pattern::Rate::sixteenth, { hit(), hit().tones ({ 1 }), rest(), hit() }), {});
    setParameter (processor, "pattern", 1.0f);
    setParameter (processor, "sync", 0.0f); // 120 BPM: a sixteenth is 6000 samples
    auto& panel = open();

    performerTests::RecordingSink sounded;
    processor.observeNotes (&sounded);
    OfflineDriver driver (processor, 48000.0, 3000);
    const auto play = [&]
    {
        sounded.blockStart = driver.renderedSamples();
        driver.render (3000);
        panel.timerCallback();
        return grid().litStep();
    };
    const auto startsAt = [&] (int64_t sample)
    {
        std::vector<int> notes;
        for (const auto& start : sounded.chordNotes (true))
            if (start.sample == sample)
                notes.push_back (start.note);
        return notes;
    };

    driver.noteOn (0, 60);
    std::vector<int> lit;
    for (int block = 0; block < 3; ++block)
        lit.push_back (play());
    EXPECT_EQ (lit, (std::vector<int> { 0, 0, 1 }));

    // The rest after the step sounding made a hit: it sounds the whole chord when its turn comes.
    mouse.click (grid(), PatternGrid::barArea (2).getCentre());
    for (int block = 0; block < 3; ++block)
        lit.push_back (play());
    EXPECT_EQ (lit, (std::vector<int> { 0, 0, 1, 1, 2, 2 }));
    ASSERT_FALSE (startsAt (0).empty());
    EXPECT_EQ (startsAt (12000), startsAt (0));

    const auto image = snapshot (*editor);
    const auto numberOf = [&] (int step) { return editor->getLocalArea (&grid(), PatternGrid::numberArea (step)); };
    EXPECT_GT (countNear (image, numberOf (2), nuvel::editor::limeColour, 4), 100) << "lime behind the step's number";
    EXPECT_EQ (countNear (image, numberOf (1), nuvel::editor::limeColour, 4), 0);

    driver.noteOff (driver.renderedSamples(), 60);
    play();
    EXPECT_EQ (grid().litStep(), -1);
    processor.observeNotes (nullptr);
}

// Pictures of both windows with a factory pattern playing, for a person to look at and for the README.
TEST_F (PatternEditorTest, PictureOfNuvelPlayingAPattern)
{
    auto& panel = open();
    require (findFirst<nuvel::editor::PatternMenu> (panel), "the pattern menu").chooseItem ("Funk sixteenths");
    setParameter (processor, "sync", 0.0f);

    // D with its ninth, in the sixth sixteenth of the bar (6000 samples each at 120 BPM).
    OfflineDriver driver (processor, 48000.0, 500);
    driver.noteOn (0, 62);
    driver.render (5 * 6000 + 3000);
    panel.timerCallback();
    tick();

    const auto image = snapshot (*editor, "editor-pattern.png");
    expectPatternPicture (*editor, image, 5);
}

TEST (ChordsPatternEditor, PictureOfNuvelChordsPlayingAPattern)
{
    ChordsWindow window;
    auto& [screen, processor, editor] = window;

    click (named<juce::Button> (editor, "EDIT PATTERN  +"));
    auto& panel = require (findFirst<PatternEditor> (editor), "the pattern editor");
    require (findFirst<nuvel::editor::PatternMenu> (panel), "the pattern menu").chooseItem ("Slow arpeggio over two octaves");
    EXPECT_EQ (processor.value ("pattern"), 1.0f);

    // A minor seventh on A, in its tenth sixteenth.
    juce::AudioBuffer<float> none (0, 500);
    for (int block = 0; block < 9 * 12 + 6; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
        processor.processBlock (none, midi);
    }
    panel.timerCallback();
    editor.timerCallback();

    const auto image = snapshot (editor, "chords-editor-pattern.png");
    expectPatternPicture (editor, image, 9);
}

// Both windows' motion row: PATTERN beside the modes plays the pattern, and the pattern's name
// stands beside the button that opens its editor, once it has one.
TEST (PatternMotionRow, BothWindowsShowThePatternAsChosenAndItsName)
{
    StandInScreen screen { { 0, 0, 1920, 1080 } };
    for (const auto makesSound : { true, false })
    {
        SCOPED_TRACE (makesSound ? "Nuvel" : "Nuvel Chords");
        std::unique_ptr<PluginCore> processor;
        if (makesSound)
            processor = std::make_unique<NuvelProcessor>();
        else
            processor = std::make_unique<NuvelChordsProcessor>();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        editor->setVisible (true);
        auto& canvas = require (findFirst<nuvel::editor::Canvas> (*editor), "the canvas");

        const juce::Rectangle<int> nameArea { 150, 572, 228, 22 };
        const auto nameInk = [&]
        {
            dynamic_cast<juce::Timer&> (*editor).timerCallback();
            return countNear (snapshot (*editor), nameArea, nuvel::editor::mutedColour, 30);
        };
        EXPECT_EQ (nameInk(), 0) << "no name yet";
        processor->setPattern (factoryPatterns()[1].pattern, factoryPatterns()[1].name);
        EXPECT_GT (nameInk(), 40) << "Ballad arpeggio";

        auto& patternChoice = named<juce::Button> (canvas, "mode PATTERN");
        click (patternChoice);
        EXPECT_EQ (processor->value ("pattern"), 1.0f);
        EXPECT_TRUE (patternChoice.getToggleState());
        EXPECT_FALSE (named<juce::Button> (canvas, "mode CHORD").getToggleState());

        click (named<juce::Button> (canvas, "mode PULSE"));
        EXPECT_EQ (processor->value ("pattern"), 0.0f);
        EXPECT_EQ (processor->value ("mode"), 5.0f);
    }
}
