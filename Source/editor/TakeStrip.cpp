#include "editor/TakeStrip.h"

#include "chords/PluginCore.h"
#include "editor/ProgressionMenu.h"
#include "performer/ProgressionFromTake.h"

namespace nuvel::editor
{
namespace
{
constexpr int gap = 6;
constexpr int rowHeight = 33;
// A strip at least this tall puts the roll above the controls.
constexpr int stackedHeight = 80;
// Room for the label of the longest take, "31 Dec 23:59 · 999 bars", on one line.
constexpr int menuWidth = 170;
constexpr int stackedMenuWidth = 190;
// Stacked, the menu sits in a header as low as a caption's line.
constexpr int headerHeight = 24;

const char* const nothingPlayed = "Nothing played yet. Play, and your take appears here.";
const char* const noTakes = "No takes yet";

// The menu's last item, after the takes' ids (1 to the number kept).
const char* const makeProgressionItem = "Make a progression of this take";
constexpr int makeProgressionId = 1000;

/** When a take began by the clock on the wall: the time of day, and the date too when that was
    not today. */
juce::String timeOfDay (const nuvel::Take& take, const char* separator)
{
    const juce::Time began (take.beganAt);
    const auto now = juce::Time::getCurrentTime();
    const auto today = began.getYear() == now.getYear() && began.getDayOfYear() == now.getDayOfYear();
    return began.formatted (today ? juce::String ("%H") + separator + "%M" : juce::String ("%d %b %H") + separator + "%M");
}

/** When a take began and how many bars it lasts. */
juce::String labelOf (const nuvel::Take& take, const nuvel::Clip& clip)
{
    const auto bars = ClipRoll::barsOf (clip);
    return timeOfDay (take, ":") + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) + juce::String (bars)
         + (bars == 1 ? " bar" : " bars");
}

bool stillSounding (const nuvel::Take& take)
{
    int sounding = 0;
    for (const auto& event : take.events)
        sounding += event.isNoteOn() ? 1 : (event.isNoteOff() ? -1 : 0);
    return sounding > 0;
}
} // namespace

TakeStrip::TakeStrip (PluginCore& pluginToShow)
    : plugin (pluginToShow),
      handle (files, [this] { return chosenClip(); })
{
    takeMenu.setName ("Takes");
    handle.setName ("DRAG MIDI");
    takeMenu.setTooltip ("The last eight takes, newest first: when each began and how many bars it lasts. A take ends "
                         "after two bars of silence or when the transport stops. Its last item makes the take's chords the "
                         "progression one key plays.");
    takeMenu.onChange = [this]
    {
        if (const auto id = takeMenu.getSelectedId(); id == makeProgressionId)
            makeProgression();
        else if (id > 0 && (size_t) id <= shown.size())
            choose (shown[(size_t) id - 1].start);
    };

    handle.onWriteFailed = [this] { notify ("Could not write the take into " + files.folder.getFullPathName(), true); };
    saveButton.setTooltip ("Save the take as a MIDI file, for hosts that do not take a drop.");
    saveButton.onClick = [this] { save(); };
    clearButton.onClick = [this] { clearOrUndo(); };
    roll.onNoticeClicked = [this]
    {
        notice.set ({}, false);
        roll.setNotice ({});
    };

    for (auto* child : std::initializer_list<juce::Component*> { &takeMenu, &roll, &handle, &saveButton, &clearButton })
        addAndMakeVisible (child);

    takeMenu.setText (noTakes, juce::dontSendNotification);
    roll.showNothing (nothingPlayed);

    refresh();
}

void TakeStrip::refresh()
{
    const auto& library = plugin.collectTakes();
    const auto& takes = library.takes();
    updateMenu (takes);
    updateRoll (takes);
    updateClearButton (library.canUndoClear());

    if (notice.tick())
        roll.setNotice ({});

    const auto hasTake = ! takes.empty();
    handle.setAvailable (hasTake);
    handle.setTooltip (hasTake ? "Drag the take into your DAW as a MIDI clip. Played while the transport ran, it "
                                 "starts at the bar where you began: drop it on that bar and it lands on the beats you played."
                               : "Nothing played yet, so there is nothing to drag. Play, and your take appears here.");
    takeMenu.setEnabled (hasTake);
    saveButton.setEnabled (hasTake);
    clearButton.setEnabled (hasTake || library.canUndoClear());
}

void TakeStrip::updateClearButton (bool canUndo)
{
    clearButton.setButtonText (canUndo ? "UNDO" : "CLEAR");
    clearButton.setTooltip (canUndo ? "Bring back the takes just cleared. Once you play again, they are gone."
                                    : "Forget every take kept so far. UNDO brings them back until you play again.");
}

void TakeStrip::updateMenu (const std::deque<nuvel::Take>& takes)
{
    std::vector<ShownTake> now;
    for (const auto& take : takes)
        now.push_back ({ take.start, take.end, take.open });

    if (now == shown)
        return;

    // A take that begins is offered at once; otherwise the choice holds while its take is kept.
    const auto newTakeBegan = ! now.empty() && (shown.empty() || shown.back().start != now.back().start);
    shown = std::move (now);

    takeMenu.clear (juce::dontSendNotification);
    for (auto i = takes.size(); i-- > 0;)
        takeMenu.addItem (labelOf (takes[i], plugin.clipOfTake (i)), (int) i + 1);
    if (! takes.empty())
    {
        takeMenu.addSeparator();
        takeMenu.addItem (makeProgressionItem, makeProgressionId);
    }

    if (newTakeBegan || chosenIndex() < 0)
        chosenStart = shown.empty() ? -1 : shown.back().start;

    if (shown.empty())
        takeMenu.setText (noTakes, juce::dontSendNotification);
    else
        takeMenu.setSelectedId (chosenIndex() + 1, juce::dontSendNotification);
}

void TakeStrip::updateRoll (const std::deque<nuvel::Take>& takes)
{
    const auto index = chosenIndex();
    if (index < 0)
    {
        if (rolled.start >= 0)
            roll.showNothing (nothingPlayed);
        rolled = {};
        return;
    }

    // A note still sounding lengthens the take until it ends, so the roll follows it on every tick.
    const auto& take = takes[(size_t) index];
    const ShownTake current { take.start, take.end, take.open };
    if (current == rolled && ! rolledStillSounding)
        return;

    const auto clip = plugin.clipOfTake ((size_t) index);
    roll.show (clip);
    takeMenu.changeItemText (index + 1, labelOf (take, clip));
    takeMenu.setSelectedId (index + 1, juce::dontSendNotification); // shows the new text
    rolled = current;
    rolledStillSounding = stillSounding (take);
}

void TakeStrip::choose (int64_t start)
{
    chosenStart = start;
    rolled = {};
    refresh();
}

int TakeStrip::chosenIndex() const
{
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i].start == chosenStart)
            return (int) i;

    return -1;
}

TitledClip TakeStrip::chosenClip() const
{
    const auto index = chosenIndex();
    if (index < 0)
        return {};

    const auto& take = plugin.keptTakes().takes()[(size_t) index];
    return { plugin.clipOfTake ((size_t) index), "Nuvel take " + timeOfDay (take, "-") };
}

void TakeStrip::save()
{
    files.save (chosenClip(), [strip = juce::Component::SafePointer<TakeStrip> (this)] (const juce::String& outcome, bool failed)
    {
        if (strip != nullptr)
            strip->notify (outcome, failed);
    });
}

void TakeStrip::makeProgression()
{
    // The menu goes back to the take, which stays chosen.
    const auto index = chosenIndex();
    takeMenu.setSelectedId (index + 1, juce::dontSendNotification);
    if (index < 0)
        return;

    const auto progression = nuvel::progressionFromClip (plugin.clipOfTake ((size_t) index));
    if (progression.isEmpty())
    {
        notify ("The take names no chord to make a progression of.", false);
        return;
    }

    const auto& take = plugin.keptTakes().takes()[(size_t) index];
    playProgression (plugin, progression, "Take " + timeOfDay (take, ":"));
    notify (progression.count == 1 ? juce::String ("The take's chord is the progression now: hold a key to play it.")
                                   : "The take's " + juce::String (progression.count) + " chords are the progression now: hold a key to play them.",
            false);
}

void TakeStrip::clearOrUndo()
{
    if (plugin.keptTakes().canUndoClear())
        plugin.undoClearTakes();
    else
        plugin.clearTakes();

    refresh();
}

void TakeStrip::notify (const juce::String& text, bool lasting)
{
    if (notice.set (text, lasting))
        roll.setNotice (text);
}

void TakeStrip::resized()
{
    auto area = getLocalBounds();

    // Each control at a row's height in the middle of its slot.
    const auto place = [] (juce::Component& control, juce::Rectangle<int> slot)
    {
        control.setBounds (slot.withSizeKeepingCentre (slot.getWidth(), juce::jmin (rowHeight, slot.getHeight())));
    };

    // Stacked, the menu heads the strip at its right, leaving its left to a caption; the roll
    // comes below it, and the three buttons share the row under the roll.
    if (getHeight() >= stackedHeight)
    {
        auto header = area.removeFromTop (headerHeight);
        takeMenu.setBounds (header.removeFromRight (juce::jmin (stackedMenuWidth, header.getWidth())));
        area.removeFromTop (gap - 1);

        auto row = area.removeFromBottom (rowHeight);
        roll.setBounds (area.withTrimmedBottom (gap + 2));

        const auto share = (row.getWidth() - 2 * gap) / 3;
        for (auto* control : std::initializer_list<juce::Component*> { &handle, &saveButton })
        {
            place (*control, row.removeFromLeft (share));
            row.removeFromLeft (gap);
        }
        place (clearButton, row);
        return;
    }

    // In a single row the menu comes first and the roll takes the room the buttons leave, as tall
    // as the strip.
    place (takeMenu, area.removeFromLeft (menuWidth + gap).withTrimmedRight (gap));

    const std::pair<juce::Component*, int> rightToLeft[] { { &clearButton, 62 }, { &saveButton, 88 }, { &handle, 108 } };
    for (const auto& [control, width] : rightToLeft)
    {
        place (*control, area.removeFromRight (width));
        area.removeFromRight (gap);
    }

    roll.setBounds (area);
}
} // namespace nuvel::editor
