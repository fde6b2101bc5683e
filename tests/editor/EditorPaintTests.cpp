#include "ComponentTestSupport.h"
#include "chords/PluginCore.h"
#include "editor/HarmonyPad.h"
#include "editor/KeyboardMarks.h"
#include "TestParameters.h"
#include "editor/NuvelEditor.h"
#include "editor/PatternEditor.h"
#include "editor/PatternGrid.h"
#include "editor/ProgressionEditor.h"
#include "editor/ProgressionLane.h"
#include "editor/TakeStrip.h"
#include "performer/PatternBuilder.h"
#include "editor/Widgets.h"
#include "plugins/NuvelChordsProcessor.h"
#include "plugins/NuvelProcessor.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <map>
#include <set>

// What the editor paints, counted as the framework paints it on screen, in both plug-ins'
// windows: nothing at all while nothing changes, and for one chord only what the chord changes.

using namespace componentTests;

namespace
{
/** How long what must come (a paint, a tick of the editor's timer) may take on a busy machine. */
const auto waitLimit = juce::RelativeTime::seconds (5.0);

enum class Plugin
{
    nuvel,
    nuvelChords
};

const char* nameOf (Plugin plugin)
{
    return plugin == Plugin::nuvel ? "Nuvel" : "Nuvel Chords";
}

/** The components counted that were painted since their counts were last forgotten, but for
    those named, each by its name or its type, in alphabetical order. */
std::string namesPaintedBut (const std::map<juce::Component*, PaintCounter*>& counted, const std::vector<const juce::Component*>& changed)
{
    juce::StringArray names;
    for (const auto& [component, counter] : counted)
        if (counter->paints() > 0 && std::find (changed.begin(), changed.end(), component) == changed.end())
            names.add (component->getName().isNotEmpty() ? component->getName() : juce::String (typeid (*component).name()));
    names.sort (false);
    return names.joinIntoString (", ").toStdString();
}

/** A plug-in's editor shown in a window of its own, as a host shows it, with the paints of the
    editor, of its canvas and of every widget on the canvas counted. The window lies beyond the
    screen's edge, where no other test's window covers it and the pointer never is, so the server
    never asks for a paint of it: every paint counted is one the editor asked for. */
class ShownEditor
{
public:
    /** zoom in percent: the window drawn at another scale than its design. */
    ShownEditor (Plugin plugin, juce::Point<int> where, int zoom = 100)
    {
        if (plugin == Plugin::nuvel)
            processor = std::make_unique<NuvelProcessor>();
        else
            processor = std::make_unique<NuvelChordsProcessor>();

        processor->setPlayConfigDetails (0, processor->getTotalNumOutputChannels(), 48000.0, blockSize);
        processor->prepareToPlay (48000.0, blockSize);
        editor.reset (dynamic_cast<NuvelEditor*> (processor->createEditorIfNeeded()));
        editor->setSize (1120 * zoom / 100, 820 * zoom / 100);

        window.setBounds (juce::Rectangle<int> (editor->getWidth(), editor->getHeight()).withPosition (where));
        window.addAndMakeVisible (*editor);
        editorPaints = &PaintCounter::install (*editor);
        canvasPaints = &PaintCounter::install (canvas());
        for (auto* widget : canvas().getChildren())
            widgetPaints[widget] = &PaintCounter::install (*widget);

        window.addToDesktop (0);
        window.setVisible (true);
    }

    ~ShownEditor()
    {
        window.removeFromDesktop();
        editor.reset();
    }

    juce::Component& canvas() { return *findFirst<nuvel::editor::Canvas> (*editor); }

    /** Runs the message loop until the window has been painted whole and the timer has ticked
        since, then forgets what was counted so far. */
    void settle()
    {
        runMessageLoopUntil ([this] { return editorPaints->paints() > 0; }, waitLimit);
        ASSERT_GT (editorPaints->paints(), 0) << "the first paint";
        ASSERT_GT (canvasPaints->paints(), 0);

        runMessageLoop (juce::RelativeTime::milliseconds (300));
        forget();
    }

    void forget()
    {
        editorPaints->forget();
        canvasPaints->forget();
        for (auto& [widget, counter] : widgetPaints)
            counter->forget();
    }

    /** Blocks of audio with these MIDI messages at the start of the first. */
    void play (const std::vector<juce::MidiMessage>& messages, int blocks = 8)
    {
        juce::AudioBuffer<float> audio (processor->getTotalNumOutputChannels(), blockSize);
        for (int block = 0; block < blocks; ++block)
        {
            juce::MidiBuffer midi;
            for (const auto& message : messages)
                if (block == 0)
                    midi.addEvent (message, 0);
            processor->processBlock (audio, midi);
        }
    }

    template <typename Widget>
    std::vector<juce::Component*> widgetsOf()
    {
        std::vector<juce::Component*> found;
        for (auto* widget : canvas().getChildren())
            if (dynamic_cast<Widget*> (widget) != nullptr)
                found.push_back (widget);
        return found;
    }

    /** The widgets painted since the counts were last forgotten, but for those named. */
    std::string paintedWidgetsBut (const std::vector<const juce::Component*>& changed = {}) const { return namesPaintedBut (widgetPaints, changed); }

    int paintsOf (juce::Component* widget) const { return widgetPaints.at (widget)->paints(); }

    static constexpr int blockSize = 512;

    // A host keeps the X errors of its windows to itself, as here.
    QuietXErrors quietXErrors;
    std::unique_ptr<PluginCore> processor;
    std::unique_ptr<NuvelEditor> editor;
    juce::Component window;
    PaintCounter* editorPaints = nullptr;
    PaintCounter* canvasPaints = nullptr;
    std::map<juce::Component*, PaintCounter*> widgetPaints;
};

/** The paints of an open pop-over's panel and of everything in it, counted. */
class PanelPaints
{
public:
    explicit PanelPaints (juce::Component& panelToCount)
    {
        counters[&panelToCount] = &PaintCounter::install (panelToCount);
        installBelow (panelToCount);
    }

    PaintCounter& of (juce::Component& component) { return *counters.at (&component); }

    void forget()
    {
        for (auto& [component, counter] : counters)
            counter->forget();
    }

    /** What was painted since the counts were last forgotten, but for those named. */
    std::string paintedBut (const std::vector<const juce::Component*>& changed) const { return namesPaintedBut (counters, changed); }

private:
    void installBelow (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            counters[child] = &PaintCounter::install (*child);
            installBelow (*child);
        }
    }

    std::map<juce::Component*, PaintCounter*> counters;
};

/** With a pop-over open: once what it shows first has been painted, two seconds of the timer
    running paint nothing at all, in it or in the window; then the counts start again. */
void expectNothingPaintedWhileNothingChanges (ShownEditor& shown, PanelPaints& panelPaints, juce::Component& shownFirst)
{
    // The span first, so that whatever follows the first paint is over before the counts start.
    runMessageLoop (juce::RelativeTime::milliseconds (500));
    runMessageLoopUntil ([&] { return panelPaints.of (shownFirst).paints() > 0; }, waitLimit);
    ASSERT_GT (panelPaints.of (shownFirst).paints(), 0) << "shown";
    shown.forget();
    panelPaints.forget();
    runMessageLoop (juce::RelativeTime::seconds (2.0));
    EXPECT_EQ (panelPaints.paintedBut ({}), "");
    EXPECT_EQ (shown.canvasPaints->paints(), 0);
    EXPECT_EQ (shown.paintedWidgetsBut(), "");
}

// The chord display, on the canvas; its status, and Nuvel Chords' keys sent, with a little room
// around each text.
const juce::Rectangle<int> chordDisplay { 404, 121, 305, 416 };
const juce::Rectangle<int> status { 628, 137, 63, 22 };
const juce::Rectangle<int> keysSent { 740, 166, 337, 116 };
} // namespace

TEST (EditorPaints, NothingWhileNothingChanges)
{
    for (const auto plugin : { Plugin::nuvel, Plugin::nuvelChords })
    {
        SCOPED_TRACE (nameOf (plugin));
        ShownEditor shown (plugin, { 4000, 0 });
        ASSERT_NO_FATAL_FAILURE (shown.settle());

        // Two seconds with the timer running: some 48 ticks.
        runMessageLoop (juce::RelativeTime::seconds (2.0));

        EXPECT_EQ (shown.editorPaints->paints(), 0);
        EXPECT_EQ (shown.canvasPaints->paints(), 0) << "the canvas, the chord display and the panels painted on it";
        EXPECT_EQ (shown.paintedWidgetsBut(), "") << "the keyboard, the take strip, the pads, the knobs...";
    }
}

// At 125 % too, where the areas repainted fall between the window's whole pixels.
TEST (EditorPaints, AChordRepaintsWhatItChangesAlone)
{
    for (const auto& [plugin, zoom] : { std::pair (Plugin::nuvel, 100), std::pair (Plugin::nuvelChords, 100), std::pair (Plugin::nuvel, 125) })
    {
        SCOPED_TRACE (juce::String (nameOf (plugin)) + " at " + juce::String (zoom) + " %");
        ShownEditor shown (plugin, { 4000, 1000 }, zoom);
        ASSERT_NO_FATAL_FAILURE (shown.settle());

        // The chord's name, the status and (in Nuvel) the meter in the display; the key pressed
        // on the keyboard and its marks; the take that began. Nuvel Chords also names the keys
        // it sends, in its MIDI out card, where its take strip is too. The whole span, so that
        // what should not be painted has the time to be, and longer while what must be is late.
        auto* keyboard = shown.widgetsOf<juce::MidiKeyboardComponent>().front();
        auto* marks = shown.widgetsOf<nuvel::editor::KeyboardMarks>().front();
        shown.play ({ juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100) });
        runMessageLoop (juce::RelativeTime::milliseconds (500));
        runMessageLoopUntil ([&] { return shown.canvasPaints->paints() > 0 && shown.paintsOf (keyboard) > 0 && shown.paintsOf (marks) > 0; }, waitLimit);
        auto* takeStrip = shown.widgetsOf<nuvel::editor::TakeStrip>().front();
        auto* chordDrag = findNamed (shown.canvas(), "Chord");
        const std::vector<juce::Rectangle<int>> changedAreas { chordDisplay, keyboard->getBounds(), takeStrip->getBounds(), { 725, 121, 367, 416 } };
        EXPECT_GT (shown.canvasPaints->paints(), 0);
        if (zoom == 100)
        {
            EXPECT_TRUE (shown.canvasPaints->paintedOnlyWithin (changedAreas)) << "the canvas, unscaled";
        }
        EXPECT_GT (shown.paintsOf (keyboard), 0);
        EXPECT_GT (shown.paintsOf (marks), 0);

        // Nothing the chord leaves as it was: the knobs, the menus, the switches, the pads.
        EXPECT_EQ (shown.paintedWidgetsBut ({ keyboard, marks, takeStrip, chordDrag }), "");
        EXPECT_FALSE (shown.widgetsOf<nuvel::editor::ParameterMenu>().empty()) << "the menus are among the widgets counted";

        // Another extension lights its pad and puts out the one lit before, and no other pad.
        shown.forget();
        const auto pads = shown.widgetsOf<nuvel::editor::HarmonyPad>();
        const auto changes = [] (const juce::Component* pad) { return pad->getName() == "Pad 6 7" || pad->getName() == "Pad 8 9"; };
        shown.processor->selectExtension (1);
        runMessageLoop (juce::RelativeTime::milliseconds (300)); // as above: the span, then as long as the pads take
        runMessageLoopUntil ([&] { return std::all_of (pads.begin(), pads.end(), [&] (auto* pad) { return ! changes (pad) || shown.paintsOf (pad) > 0; }); },
                             waitLimit);
        for (auto* pad : pads)
            EXPECT_EQ (shown.paintsOf (pad) > 0, changes (pad)) << pad->getName();
    }
}

// With the pattern editor open over the window: nothing at all while nothing changes, and while a
// pattern plays only the columns it lights, and outside the pop-over what the chord changes there
// (the keyboard, Nuvel's take strip). What lies under the pop-over rests.
TEST (EditorPaints, APlayingPatternRepaintsOnlyTheColumnsItLights)
{
    using namespace patternBuilder;
    for (const auto plugin : { Plugin::nuvel, Plugin::nuvelChords })
    {
        SCOPED_TRACE (nameOf (plugin));
        ShownEditor shown (plugin, { 4000, 2000 });
        ASSERT_NO_FATAL_FAILURE (shown.settle());
        shown.processor->setPattern (patternOf (nuvel::Pattern::Rate::sixteenth, { hit(), rest(), hit().tones ({ 1 }), hit().velocity (140) }), {});
        setParameter (*shown.processor, "pattern", 1.0f);
        setParameter (*shown.processor, "sync", 0.0f); // 120 BPM: a sixteenth is 6000 samples

        click (named<juce::Button> (shown.canvas(), "EDIT PATTERN  +"));
        auto& panel = require (findFirst<nuvel::editor::PatternEditor> (*shown.editor), "the pattern editor");
        auto& grid = require (findFirst<nuvel::editor::PatternGrid> (panel), "the step grid");
        PanelPaints panelPaints (panel);

        ASSERT_NO_FATAL_FAILURE (expectNothingPaintedWhileNothingChanges (shown, panelPaints, grid));

        // Half a step a round, the timer ticking between: each step lit in turn.
        std::set<int> lit;
        for (int round = 0; round < 10; ++round)
        {
            if (round == 0)
                shown.play ({ juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100) }, 6);
            else
                shown.play ({}, 6);
            // Until the timer has ticked since, however busy the machine.
            runMessageLoopUntil ([&] { return grid.litStep() == shown.processor->performer.patternStep.load(); }, waitLimit);
            lit.insert (grid.litStep());
        }
        EXPECT_EQ (lit, (std::set<int> { 0, 1, 2, 3 }));

        // The panel is painted where its grid is, as the parent of what it repaints.
        std::vector<juce::Rectangle<int>> columns, columnsInPanel, columnsOnCanvas;
        for (const auto step : lit)
        {
            columns.push_back (nuvel::editor::PatternGrid::columnArea (step));
            columnsInPanel.push_back (panel.getLocalArea (&grid, columns.back()));
            columnsOnCanvas.push_back (shown.canvas().getLocalArea (&grid, columns.back()));
        }
        EXPECT_GT (panelPaints.of (grid).paints(), 0);
        EXPECT_TRUE (panelPaints.of (grid).paintedOnlyWithin (columns));
        EXPECT_TRUE (panelPaints.of (panel).paintedOnlyWithin (columnsInPanel));
        EXPECT_EQ (panelPaints.paintedBut ({ &panel, &grid }), "") << "the settings, the steppers, the menu";

        auto* keyboard = shown.widgetsOf<juce::MidiKeyboardComponent>().front();
        auto* marks = shown.widgetsOf<nuvel::editor::KeyboardMarks>().front();
        auto* takeStrip = shown.widgetsOf<nuvel::editor::TakeStrip>().front();
        auto outside = columnsOnCanvas;
        outside.push_back (keyboard->getBounds());
        if (plugin == Plugin::nuvel)
            outside.push_back (takeStrip->getBounds());
        EXPECT_TRUE (shown.canvasPaints->paintedOnlyWithin (outside)) << "nothing under the pop-over";
        EXPECT_EQ (shown.paintedWidgetsBut ({ keyboard, marks, takeStrip }), "");
        EXPECT_EQ (shown.paintsOf (takeStrip) > 0, plugin == Plugin::nuvel) << "Nuvel Chords' take strip lies under the pop-over";
    }
}

namespace
{
/** Four chords of a beat each, so that at 120 BPM the chord playing changes every 24000 samples. */
nuvel::Progression fourBeats()
{
    nuvel::Progression progression;
    progression.count = 4;
    const std::array<nuvel::LearnedChord, 4> chords { { { { 48, 55, 64, 72 }, 4 }, { { 45, 57, 60, 64 }, 4 }, { { 41, 57, 60, 65 }, 4 },
                                                        { { 43, 55, 59, 62 }, 4 } } };
    for (size_t i = 0; i < chords.size(); ++i)
        progression.chords[i] = { chords[i], 1 };
    return progression;
}
} // namespace

// A progression playing with no pop-over open: in the chord display, its name above and the
// cells of the row it lights, and the count beside them; nothing else of the row, and nothing
// else but what any chord changes (the status, the meter, the keyboard, the take, the keys sent).
TEST (EditorPaints, APlayingProgressionRepaintsOnlyTheCellsItLights)
{
    for (const auto plugin : { Plugin::nuvel, Plugin::nuvelChords })
    {
        SCOPED_TRACE (nameOf (plugin));
        ShownEditor shown (plugin, { 4000, 3000 });
        shown.processor->setProgression (fourBeats(), "Fifties");
        setParameter (*shown.processor, "progression", 1.0f);
        setParameter (*shown.processor, "sync", 0.0f);
        ASSERT_NO_FATAL_FAILURE (shown.settle());

        runMessageLoop (juce::RelativeTime::seconds (1.0));
        EXPECT_EQ (shown.canvasPaints->paints(), 0) << "the row shown, nothing playing";

        // The key, then half a beat a round: the first two chords, and no more.
        shown.play ({ juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100) }, 23);
        runMessageLoopUntil ([&] { return shown.canvasPaints->paints() > 0; }, waitLimit);
        shown.forget();
        shown.play ({}, 47);
        runMessageLoopUntil ([&] { return shown.processor->performer.progressionChord.load() != 1 || shown.canvasPaints->paints() > 0; }, waitLimit);
        runMessageLoop (juce::RelativeTime::milliseconds (200));
        ASSERT_EQ (shown.processor->performer.progressionChord.load(), 1);

        // The first two cells, the count, the chord's name above them, each text with a little
        // room around it.
        const juce::Rectangle<int> firstCells { 426, 327, 120, 22 }, count { 624, 307, 49, 18 }, headline { 424, 183, 265, 115 };
        auto* keyboard = shown.widgetsOf<juce::MidiKeyboardComponent>().front();
        auto* marks = shown.widgetsOf<nuvel::editor::KeyboardMarks>().front();
        auto* takeStrip = shown.widgetsOf<nuvel::editor::TakeStrip>().front();
        std::vector<juce::Rectangle<int>> changed { firstCells, count, headline, status, { 424, 373, 266, 8 }, keyboard->getBounds(),
                                                    takeStrip->getBounds() };
        if (plugin == Plugin::nuvelChords)
            changed.push_back (keysSent);
        EXPECT_GT (shown.canvasPaints->paints(), 0);
        EXPECT_TRUE (shown.canvasPaints->paintedOnlyWithin (changed));
        EXPECT_FALSE (shown.canvasPaints->paintedOnlyWithin ({ firstCells.withX (550), count, headline })) << "the cells it lit";
        // The drags lie over the name and the row, and are painted with what lies under them.
        EXPECT_EQ (shown.paintedWidgetsBut ({ keyboard, marks, takeStrip, findNamed (shown.canvas(), "Chord"), findNamed (shown.canvas(), "Progression's chords") }), "");
    }
}

// With the progression editor open over the window: nothing at all while nothing changes, and
// while a progression plays only the cards it lights and the chord played last, which the editor
// would add; outside the pop-over, only what the chord changes there.
TEST (EditorPaints, APlayingProgressionRepaintsOnlyTheCardsItLights)
{
    for (const auto plugin : { Plugin::nuvel, Plugin::nuvelChords })
    {
        SCOPED_TRACE (nameOf (plugin));
        ShownEditor shown (plugin, { 4000, 4000 });
        ASSERT_NO_FATAL_FAILURE (shown.settle());
        shown.processor->setProgression (fourBeats(), "Fifties");
        setParameter (*shown.processor, "progression", 1.0f);
        setParameter (*shown.processor, "sync", 0.0f);

        click (named<juce::Button> (shown.canvas(), "EDIT PROGRESSION"));
        auto& panel = require (findFirst<nuvel::editor::ProgressionEditor> (*shown.editor), "the progression editor");
        auto& lane = require (findFirst<nuvel::editor::ProgressionLane> (panel), "the lane");
        PanelPaints panelPaints (panel);

        // Played once from D and let go, so that the chord played last and the key are known.
        shown.play ({ juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100) }, 4);
        shown.play ({ juce::MidiMessage::noteOff (1, 62) }, 4);
        ASSERT_NO_FATAL_FAILURE (expectNothingPaintedWhileNothingChanges (shown, panelPaints, lane));

        // From D again, a quarter of a beat a round, the timer ticking between: each chord lit in turn.
        std::set<int> lit;
        for (int round = 0; round < 14; ++round)
        {
            shown.play (round == 0 ? std::vector<juce::MidiMessage> { juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100) } : std::vector<juce::MidiMessage> {}, 12);
            runMessageLoopUntil ([&] { return lane.litChord() == shown.processor->performer.progressionChord.load(); }, waitLimit);
            lit.insert (lane.litChord());
        }
        EXPECT_EQ (lit, (std::set<int> { 0, 1, 2, 3 }));

        // The panel is painted where its lane's cards are, as the parent of what they repaint, and
        // where it names the chord played last.
        const juce::Rectangle<int> lastPlayed { 30, 104, 140, 33 };
        std::vector<juce::Rectangle<int>> cards, cardsInPanel { lastPlayed }, onCanvas;
        for (const auto chord : lit)
        {
            cards.push_back (nuvel::editor::ProgressionLane::cardArea (chord));
            cardsInPanel.push_back (panel.getLocalArea (&lane, cards.back()));
            onCanvas.push_back (shown.canvas().getLocalArea (&lane, cards.back()));
        }
        onCanvas.push_back (shown.canvas().getLocalArea (&panel, lastPlayed));
        EXPECT_TRUE (panelPaints.of (lane).paintedOnlyWithin (cards));
        EXPECT_TRUE (panelPaints.of (panel).paintedOnlyWithin (cardsInPanel));
        EXPECT_EQ (panelPaints.paintedBut ({ &panel, &lane }), "") << "the buttons, the stepper, the menu, the drag";

        auto* keyboard = shown.widgetsOf<juce::MidiKeyboardComponent>().front();
        auto* marks = shown.widgetsOf<nuvel::editor::KeyboardMarks>().front();
        auto* takeStrip = shown.widgetsOf<nuvel::editor::TakeStrip>().front();
        onCanvas.push_back (keyboard->getBounds());
        onCanvas.push_back (status);
        if (plugin == Plugin::nuvel)
            onCanvas.push_back (takeStrip->getBounds());
        else
            onCanvas.push_back (keysSent.withBottom (shown.canvas().getLocalArea (&panel, panel.getLocalBounds()).getY())); // above the pop-over
        EXPECT_TRUE (shown.canvasPaints->paintedOnlyWithin (onCanvas)) << "nothing under the pop-over";
        EXPECT_EQ (shown.paintedWidgetsBut ({ keyboard, marks, takeStrip }), "");
    }
}
