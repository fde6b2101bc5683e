#pragma once

// The editor's private implementation: every widget of the window on the design canvas, the
// look-and-feel they draw with, the state of the level meter, what the chord display shows and
// the window's zoom. It is shared only by the editor's own sources (construction and refresh,
// painting).

#include "editor/ChordSetMenu.h"
#include "editor/HarmonyPad.h"
#include "editor/KeyboardMarks.h"
#include "editor/Knob.h"
#include "editor/LearnCard.h"
#include "editor/LookAndFeel.h"
#include "editor/NuvelEditor.h"
#include "editor/PopOver.h"
#include "editor/TakeStrip.h"
#include "editor/Widgets.h"
#include "editor/ZoomMenu.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <memory>
#include <vector>

struct NuvelEditor::Impl : private juce::MouseListener
{
    static constexpr int designWidth = 1120;
    static constexpr int designHeight = 820;
    static constexpr int meterSegments = 16;

    /** outputLevel is given for Nuvel (the sound section and the meter), keysOut for Nuvel Chords. */
    Impl (NuvelEditor& editor, PluginCore& plugin, const std::atomic<float>* outputLevel,
          const std::array<std::atomic<uint64_t>, 2>* keysOut);
    ~Impl();

    /** What the chord display (and Nuvel Chords' panel of the keys it sends) shows: read once a
        tick, painted from here, and compared part by part with what the tick before read. */
    struct Shown
    {
        bool live = false;   // a chord sounds
        bool played = false; // a chord was played: its name stays, dimmed, while it can be dragged
        juce::String name, degree, line, keysOut, patternName;
        int litSegments = 0;

        // While the progression is on and has chords, its row stands in the line's place: its
        // name, its chords' numerals (the eight of the one playing), which one plays.
        bool progressionRow = false;
        juce::String progressionName;
        juce::StringArray progressionNumerals;
        int progressionChords = 0;
        int progressionFirst = 0; // the index of the first numeral shown
        int progressionPlaying = -1;
    };

    void update();
    void layout();
    Shown read() const;
    void repaintChanges (const Shown& now);
    void paint (juce::Graphics& g);
    void drawScreen (juce::Graphics& g);
    void drawChordName (juce::Graphics& g);
    void drawProgressionRow (juce::Graphics& g);
    void drawKeysOut (juce::Graphics& g);

    /** A file dropped on the window: a MIDI file's chords or a progression file become the
        progression; anything else is refused, and what became of it is told. */
    void dropFiles (const juce::StringArray& files);

    /** The window's zoom at most wanted (in percent) that fits the screen. */
    int fittingZoom (int wanted) const;
    void zoomTo (int percent);
    /** The window's width and height at a zoom in percent. */
    static juce::Point<int> sizeAtZoom (int percent);

    /** The dark chord display. */
    static juce::Rectangle<int> screenArea() { return { 404, 121, 305, 416 }; }

    // The parts of the display that change, each repainted alone.
    static juce::Rectangle<int> statusArea() { return { 630, 139, 59, 18 }; }
    // The line below the chord's name, where a chord set file's notice stands in for the usual text.
    static juce::Rectangle<int> lineArea() { return { 426, 309, 261, 43 }; }

    // The progression's row, in the line's place: its caption and the chord playing as "2 / 4",
    // then a cell of each chord (at most eight), leaving room at the right for the drag's grip.
    static constexpr int rowCells = 8;
    static juce::Rectangle<int> progressionCaptionArea() { return { 426, 309, 200, 14 }; }
    static juce::Rectangle<int> progressionCountArea() { return { 626, 309, 45, 14 }; }
    static juce::Rectangle<int> progressionCellArea (int cell, int cellsShown);
    static juce::Rectangle<int> meterArea() { return { 424, 373, 266, 8 }; }

    /** The name of the pattern, in the motion panel beside the button that opens its editor. */
    static juce::Rectangle<int> patternNameArea() { return { 150, 572, 228, 22 }; }

    /** Nuvel Chords' panel of the keys it sends. */
    static juce::Rectangle<int> keysOutArea() { return { 725, 121, 367, 416 }; }

    /** The keys sent, in that panel. */
    static juce::Rectangle<int> keysSentArea() { return { 742, 168, 333, 112 }; }

    /** Nuvel Chords' takes, in the lower part of that panel, their menu beside its caption. */
    static juce::Rectangle<int> takesInKeysOutArea() { return { 742, 373, 333, 146 }; }

    /** The chord's name in the chord display, which can be dragged out as a clip. */
    static juce::Rectangle<int> headlineArea() { return { 426, 185, 261, 111 }; }

    bool makesSound() const noexcept { return outputLevel != nullptr; }

    NuvelEditor& editor;
    PluginCore& plugin;
    const std::atomic<float>* const outputLevel;
    const std::array<std::atomic<uint64_t>, 2>* const keysOut;

    // Declared before every widget, so that it outlives them.
    nuvel::editor::NuvelLookAndFeel lookAndFeel;
    nuvel::editor::Canvas content;

    nuvel::editor::ParameterMenu chordMenu;
    std::unique_ptr<nuvel::editor::ChoiceStrip> engineStrip; // Nuvel only
    nuvel::editor::MotionStrip motionStrip;
    nuvel::editor::ParameterMenu keyMenu, inversionMenu, rateMenu, spreadMenu;
    nuvel::editor::KeyModeMenu keyModeMenu;
    nuvel::editor::ParameterSwitch voiceLeadSwitch, holdSwitch, bassSwitch, progressionSwitch;

    juce::ComboBox presetBox;
    juce::TextButton previousButton { "<" };
    juce::TextButton nextButton { ">" };
    juce::TextButton allOffButton { "ALL OFF" };
    juce::TextButton midiButton { "MIDI" };
    juce::TextButton detailsButton { "DETAILS  +" };
    juce::TextButton patternButton { "EDIT PATTERN  +" };
    juce::TextButton progressionButton { "EDIT  +" };

    std::array<std::unique_ptr<nuvel::editor::HarmonyPad>, 8> pads;
    std::array<std::unique_ptr<nuvel::editor::Knob>, 8> knobs; // Nuvel only
    juce::MidiKeyboardComponent keyboard;
    nuvel::editor::KeyboardMarks keyboardMarks; // over the keyboard
    nuvel::editor::TakeStrip takeStrip;
    nuvel::editor::ClipDragSource chordDrag; // over the chord's name, writing through the strip's files
    nuvel::editor::ClipDragSource progressionDrag; // over the progression's row, the same way
    nuvel::editor::ChordSetMenu chordSetMenu;
    juce::TextButton learnButton { "LEARN" };
    nuvel::editor::ParameterSwitch customChordsSwitch;
    nuvel::editor::LearnCard learnCard; // over the chord display while a chord is learned
    nuvel::editor::ZoomMenu zoomMenu;
    juce::TooltipWindow tooltipWindow; // on the canvas, so that tips take the window's zoom
    // The widgets an open pop-over hides whole, resting until it closes; declared before it, as
    // it closes when it goes.
    std::vector<juce::Component::SafePointer<juce::Component>> resting;
    nuvel::editor::PopOver popOver;

    float meterLevel = 0.0f;
    Shown shown;

    // The zoom chosen for this window (the user's default when it opened), and the host's scale.
    int wantedZoom = 100;
    float hostScale = 1.0f;

    // What became of a chord set file, shown in the chord display: a failure until the player's
    // next action (a chord played, a preset, a chord set or LEARN chosen) or a click on it, a
    // success for a moment.
    nuvel::editor::TimedNotice setNotice;

    // What the last tick saw, so that the next can tell a chord played or a preset loaded.
    nuvel::PlayedChord chordSeen;
    int programSeen = 0;

    // What the keyboard marks as it was last painted.
    nuvel::ChordSet markedSet;
    std::array<bool, 128> markedGathered {};

private:
    /** Shows a chord set file's notice: lasting, or for a moment; an empty one puts it away. */
    void showNotice (const juce::String& notice, bool lasting);
    /** Puts the notice away when the player has done something since the last tick, which
        played chord last. */
    void dismissNoticeOnAction (const nuvel::PlayedChord& chord);
    void mouseUp (const juce::MouseEvent& event) override;
    void stepPreset (int step);
    void updateKeyboardMarks();
    void allOff();
    void openDetails();
    void openPatternEditor();
    void openProgressionEditor();
    void openControllerSetup();
    void showPopOver (std::unique_ptr<juce::Component> panel, const juce::Component& button);
    /** Repaints what of an area of the canvas an open pop-over does not hide. */
    void repaintCanvas (juce::Rectangle<int> area);
    /** Repaints what of the progression's row changed: all of it, or the cells lit. */
    void repaintProgressionRow (const Shown& now);
};
