#pragma once

// ProgressionEditor is the pop-over in which a player builds the instance's progression with the
// mouse: the menu of progressions (the factory's, their own files, save, load, the chords of a
// MIDI file) with what became of a file beside it; the chord played last and ADD CHORD, which
// puts it at the end, CLEAR, a summary of the progression, the DRAG MIDI handle that drags one
// pass of it out as a clip, and the progression switch; the lane of its chords; and below it the
// chord selected: moved earlier or later, its length in beats, held down to hear it, removed.
//
// Every edit puts the whole progression in place at once (it plays from the next chord change,
// saved with the project). Reordering, a length, a removal and a progression chosen switch the
// progression on, to be heard; adding a chord and clearing switch it off, since while it is on
// every key plays the progression, and the next chord to add has to be played as itself. The
// first chord added to an empty progression sets its tonic: that chord's root nearest middle C,
// as a take's first chord does. A chord heard is tried, not played: it makes no take.
//
// The editor builds a new one for every click on "EDIT PROGRESSION  +". Its timer lights the
// chord playing, follows a progression put in place elsewhere (a project restored, a take, a
// file dropped on the window) and the key it was played in last, and the chord played last.
// Nothing needs saving when it closes. Message thread only.

#include "chords/ProgressionFile.h"
#include "editor/ClipDragSource.h"
#include "editor/LibraryPanel.h"
#include "editor/ProgressionLane.h"
#include "editor/ProgressionMenu.h"
#include "editor/Stepper.h"
#include "editor/Widgets.h"

class PluginCore;

namespace nuvel::editor
{
class ProgressionEditor : public LibraryPanel
{
public:
    /** files are where the drag of a pass writes its clip (the take strip's). */
    ProgressionEditor (PluginCore& plugin, ClipFiles& files);
    ~ProgressionEditor() override;

    /** The chord playing, a progression put in place elsewhere, the chord played last, a notice
        whose time is up. */
    void timerCallback() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    /** Shows the plug-in's progression, whole, in the key it plays in. */
    void adopt();
    void showSelected();
    void selectChord (int index);
    void showLastPlayed();

    /** Puts an edited progression in place, shown and played; the switch on or off. */
    void publish (const Progression& edited, bool switchOn);
    void editSelected (const std::function<void (Progression&, int selected)>& edit);
    void addLastChord();
    void moveSelected (int by);
    void setAuditioning (bool shouldPlay);

    /** The key the progression plays in: the one it was played in last, or its tonic. */
    int keyShown() const;

    PluginCore& plugin;
    NamedProgression shown;
    int shownKey = 60;
    juce::String lastPlayed; // the name of the chord ADD CHORD would add, or none
    bool auditioning = false;

    ProgressionMenu menu;
    juce::TextButton addButton { "ADD CHORD" };
    juce::TextButton clearButton { "CLEAR" };
    DragHandle dragHandle;
    ParameterSwitch progressionSwitch;
    ProgressionLane lane;
    juce::TextButton earlierButton, laterButton;
    Stepper beatsStepper;
    juce::TextButton hearButton { "HOLD TO HEAR" };
    juce::TextButton removeButton { "REMOVE" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressionEditor)
};

/** One pass of the plug-in's progression as a clip (see PluginCore::clipOfProgression), its file
    named "Nuvel progression", the progression's name and its chords. */
TitledClip progressionClipOf (const PluginCore& plugin);

/** What the progression switch and the drag of a pass say, wherever they are. */
inline constexpr const char* progressionSwitchTooltip = "A key you hold plays the progression in its own key, chord after chord, in place of its chord.";
inline constexpr const char* progressionDragTooltip = "Drag one pass of the progression into your DAW as a MIDI clip: its rhythm, its bass and "
                                                      "its chords' names as markers, in the key you played it in last.";
} // namespace nuvel::editor
