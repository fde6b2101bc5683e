#include "ComponentTestSupport.h"
#include "chords/PluginCore.h"
#include "editor/HarmonyPad.h"
#include "editor/KeyboardMarks.h"
#include "editor/Knob.h"
#include "TestParameters.h"
#include "editor/NuvelEditor.h"
#include "editor/PatternEditor.h"
#include "editor/PatternGrid.h"
#include "editor/TakeStrip.h"
#include "performer/PatternBuilder.h"
#include "editor/Widgets.h"
#include "plugins/NuvelChordsProcessor.h"
#include "plugins/NuvelProcessor.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <X11/Xlib.h>

#include <map>
#include <set>

// What the editor paints, counted as the framework paints it on screen, in both plug-ins'
// windows: nothing at all while nothing changes, and for one chord only what the chord changes.

using namespace componentTests;

namespace
{
enum class Plugin
{
    nuvel,
    nuvelChords
};

const char* nameOf (Plugin plugin)
{
    return plugin == Plugin::nuvel ? "Nuvel" : "Nuvel Chords";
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
        // A host keeps the X errors of its windows to itself, as here: without a window manager
        // the framework names a few of its atoms that do not exist.
        hostsHandler = XSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });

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
        XSetErrorHandler (hostsHandler);
    }

    juce::Component& canvas() { return *findFirst<nuvel::editor::Canvas> (*editor); }

    /** Runs the message loop until the window has been painted whole and the timer has ticked
        since, then forgets what was counted so far. */
    void settle()
    {
        for (int wait = 0; wait < 100 && editorPaints->paints() == 0; ++wait)
            runMessageLoop (juce::RelativeTime::milliseconds (20));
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

    /** The widgets painted since the counts were last forgotten, but for those named, each by
        its name or its type. */
    std::string paintedWidgetsBut (const std::vector<juce::Component*>& changed = {}) const
    {
        juce::StringArray names;
        for (const auto& [widget, counter] : widgetPaints)
            if (counter->paints() > 0 && std::find (changed.begin(), changed.end(), widget) == changed.end())
                names.add (widget->getName().isNotEmpty() ? widget->getName() : juce::String (typeid (*widget).name()));
        names.sort (false);
        return names.joinIntoString (", ").toStdString();
    }

    int paintsOf (juce::Component* widget) const { return widgetPaints.at (widget)->paints(); }

    static constexpr int blockSize = 512;

    XErrorHandler hostsHandler = nullptr;

    std::unique_ptr<PluginCore> processor;
    std::unique_ptr<NuvelEditor> editor;
    juce::Component window;
    PaintCounter* editorPaints = nullptr;
    PaintCounter* canvasPaints = nullptr;
    std::map<juce::Component*, PaintCounter*> widgetPaints;
};

// The chord display, on the canvas.
const juce::Rectangle<int> chordDisplay { 404, 121, 305, 416 };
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

        shown.play ({ juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100) });
        runMessageLoop (juce::RelativeTime::milliseconds (500));

        // The chord's name, the status and (in Nuvel) the meter in the display; the key pressed
        // on the keyboard and its marks; the take that began. Nuvel Chords also names the keys
        // it sends, in its MIDI out card, where its take strip is too.
        auto* keyboard = shown.widgetsOf<juce::MidiKeyboardComponent>().front();
        auto* marks = shown.widgetsOf<nuvel::editor::KeyboardMarks>().front();
        auto* takeStrip = shown.widgetsOf<nuvel::editor::TakeStrip>().front();
        auto* chordDrag = findNamed (shown.canvas(), "Chord");
        const std::vector<juce::Rectangle<int>> changedAreas { chordDisplay, keyboard->getBounds(), takeStrip->getBounds(), { 725, 121, 367, 416 } };
        EXPECT_GT (shown.canvasPaints->paints(), 0);
        EXPECT_TRUE (zoom != 100 || shown.canvasPaints->paintedOnlyWithin (changedAreas)) << "the canvas, unscaled";
        EXPECT_GT (shown.paintsOf (keyboard), 0);
        EXPECT_GT (shown.paintsOf (marks), 0);

        // Nothing the chord leaves as it was: the knobs, the menus, the switches, the pads.
        EXPECT_EQ (shown.paintedWidgetsBut ({ keyboard, marks, takeStrip, chordDrag }), "");
        EXPECT_FALSE (shown.widgetsOf<nuvel::editor::ParameterMenu>().empty()) << "the menus are among the widgets counted";

        // Another extension lights its pad and puts out the one lit before, and no other pad.
        shown.forget();
        shown.processor->selectExtension (1);
        runMessageLoop (juce::RelativeTime::milliseconds (300));
        for (auto* pad : shown.widgetsOf<nuvel::editor::HarmonyPad>())
        {
            const auto changes = pad->getName() == "Pad 6 7" || pad->getName() == "Pad 8 9";
            EXPECT_EQ (shown.paintsOf (pad) > 0, changes) << pad->getName();
        }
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
        std::map<juce::Component*, PaintCounter*> panelPaints { { &panel, &PaintCounter::install (panel) } };
        const std::function<void (juce::Component&)> installBelow = [&] (juce::Component& parent)
        {
            for (auto* child : parent.getChildren())
            {
                panelPaints[child] = &PaintCounter::install (*child);
                installBelow (*child);
            }
        };
        installBelow (panel);

        const auto forgetAll = [&]
        {
            shown.forget();
            for (auto& [component, counter] : panelPaints)
                counter->forget();
        };
        const auto paintedInPanelBut = [&] (std::vector<const juce::Component*> changed)
        {
            juce::StringArray names;
            for (const auto& [component, counter] : panelPaints)
                if (counter->paints() > 0 && std::find (changed.begin(), changed.end(), component) == changed.end())
                    names.add (component->getName().isNotEmpty() ? component->getName() : juce::String (typeid (*component).name()));
            return names.joinIntoString (", ").toStdString();
        };

        runMessageLoop (juce::RelativeTime::milliseconds (500));
        ASSERT_GT (panelPaints.at (&grid)->paints(), 0) << "shown";
        forgetAll();
        runMessageLoop (juce::RelativeTime::seconds (2.0));
        EXPECT_EQ (paintedInPanelBut ({}), "");
        EXPECT_EQ (shown.canvasPaints->paints(), 0);
        EXPECT_EQ (shown.paintedWidgetsBut(), "");

        // Half a step a round, the timer ticking between: each step lit in turn.
        std::set<int> lit;
        for (int round = 0; round < 10; ++round)
        {
            if (round == 0)
                shown.play ({ juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100) }, 6);
            else
                shown.play ({}, 6);
            // Until the timer has ticked since, however busy the machine.
            for (int wait = 0; wait < 100 && grid.litStep() != shown.processor->performer.patternStep.load(); ++wait)
                runMessageLoop (juce::RelativeTime::milliseconds (20));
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
        EXPECT_GT (panelPaints.at (&grid)->paints(), 0);
        EXPECT_TRUE (panelPaints.at (&grid)->paintedOnlyWithin (columns));
        EXPECT_TRUE (panelPaints.at (&panel)->paintedOnlyWithin (columnsInPanel));
        EXPECT_EQ (paintedInPanelBut ({ &panel, &grid }), "") << "the settings, the steppers, the menu";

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
