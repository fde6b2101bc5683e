#pragma once

// TakeStrip keeps what was played within reach: a small piano roll of the chosen take, the
// "DRAG MIDI" handle that drags it into a DAW as a MIDI file, "SAVE MIDI" for hosts that take no
// drops, a menu of the last takes (newest first, by the time of day each began and how many bars
// it lasts) whose last item makes the chosen take the progression (switched on), and "CLEAR",
// which becomes "UNDO" until the next take begins. The newest take is
// offered as soon as it begins; choosing an older one holds until the next take begins. With
// nothing played the handle is dimmed and the roll says why. What became of a save shows in the
// roll: a success for a moment, a failure until it is clicked away or replaced.
//
// Laid out in one row when low (Nuvel's keyboard header); when tall (Nuvel Chords' MIDI out card),
// with the menu at the right of a header whose left is left to a caption, the roll below it and
// the buttons under the roll. The menu shows a take's label on one line, however long the take
// and whatever its date. The editor's timer calls refresh, which is also where the takes are
// collected from the plug-in. Message thread only.

#include "editor/ClipDragSource.h"
#include "editor/ClipFiles.h"
#include "editor/ClipRoll.h"
#include "editor/Widgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class PluginCore;

namespace nuvel::editor
{
class TakeStrip : public juce::Component
{
public:
    explicit TakeStrip (PluginCore& plugin);

    /** Adds what was played since the last call and brings the menu and the roll up to date. */
    void refresh();

    void resized() override;

    /** Where the takes' files go and how they leave the window. */
    ClipFiles files;

private:
    struct ShownTake
    {
        int64_t start = -1;
        int64_t end = -1;
        bool open = false;

        bool operator== (const ShownTake& other) const noexcept
        {
            return start == other.start && end == other.end && open == other.open;
        }
    };

    void updateMenu (const std::deque<nuvel::Take>& takes);
    void updateRoll (const std::deque<nuvel::Take>& takes);
    void updateClearButton (bool canUndo);
    void choose (int64_t start);
    /** The chosen take's index in the plug-in's takes, or -1. */
    int chosenIndex() const;
    TitledClip chosenClip() const;
    void save();
    /** The chosen take's chords, in order, as the progression, which is switched on. */
    void makeProgression();
    void clearOrUndo();
    /** Shows what became of a save: for a moment, or until clicked away or replaced (lasting). */
    void notify (const juce::String& text, bool lasting);

    PluginCore& plugin;
    juce::ComboBox takeMenu;
    ClipRoll roll;
    DragHandle handle;
    juce::TextButton saveButton { "SAVE MIDI" };
    juce::TextButton clearButton { "CLEAR" }; // "UNDO" while a clear can be undone

    std::vector<ShownTake> shown; // the plug-in's takes as the menu shows them, oldest first
    int64_t chosenStart = -1;     // the chosen take, by its first sample
    ShownTake rolled;             // the take the roll shows, as it was then
    bool rolledStillSounding = false;
    TimedNotice notice; // shown by the roll

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TakeStrip)
};
} // namespace nuvel::editor
