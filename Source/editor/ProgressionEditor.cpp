/*
 * Holds a copy of the plug-in's progression in shown and draws the panel from it. Edits made with
 * the buttons, the stepper or the lane go through publish, which renews the display, the plug-in's
 * progression and the switch together. The other way round, adopt copies the plug-in's progression
 * in, and the timer calls it whenever the two differ in chords or name. Which chord is selected is
 * known to the lane alone, so the controls for it are set again after each change of the lane.
 */
#include "editor/ProgressionEditor.h"

#include "chords/PluginCore.h"
#include "editor/KeyboardMarks.h"
#include "editor/Style.h"
#include "editor/Texts.h"
#include "engine/NoteSpelling.h"
#include "performer/Harmony.h"
#include "performer/ProgressionBuilder.h"
#include "performer/ProgressionHarmony.h"

namespace nuvel::editor
{
namespace
{
constexpr auto left = juce::Justification::centredLeft;

// A chord added lasts a bar of four.
constexpr int beatsOfAChordAdded = 4;
// Of a progression's name, what goes into the name of its clip's file.
constexpr int longestNameInAFileName = 40;

// These areas serve both paint and the partial repaints, so text drawn for one of them has to stay
// inside it, or old pixels would be left behind.
const juce::Rectangle<int> lastPlayedArea { 30, 104, 140, 33 };
const juce::Rectangle<int> summaryArea { 398, 104, 320, 33 };
const juce::Rectangle<int> selectedArea { 30, 436, 90, 33 };
const juce::Rectangle<int> notesArea { 640, 436, 390, 33 };
const juce::Rectangle<int> laneArea { (ProgressionEditor::width - ProgressionLane::width) / 2, 162, ProgressionLane::width,
                                      ProgressionLane::height };

// Each caption is 18 high and starts 20 above its row: those at 84 end at 102, over the row at
// 104, and those at 416 end at 434, over the row at 436.
const LibraryPanel::Caption captions[] {
    { "CHORD PLAYED LAST", { 30, 84, 352, 18 } }, { "PROGRESSION", { 398, 84, 320, 18 } }, { "OUT AS A CLIP", { 734, 84, 130, 18 } },
    { "SELECTED", { 30, 416, 90, 18 } },           { "MOVE", { 126, 416, 80, 18 } },         { "LENGTH", { 216, 416, 140, 18 } },
    { "HEAR IT", { 372, 416, 130, 18 } },          { "NOTES OVER THE TONIC", { 640, 416, 390, 18 } },
};

const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));
} // namespace

ProgressionEditor::ProgressionEditor (PluginCore& pluginToEdit, ClipFiles& files)
    : plugin (pluginToEdit),
      menu (plugin),
      dragHandle (files, [this] { return progressionClipOf (plugin); }),
      progressionSwitch (plugin.parameters, "progression", "PLAY PROGRESSION"),
      earlierButton (juce::String (juce::CharPointer_UTF8 ("\xe2\x97\x80"))),
      laterButton (juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xb6"))),
      beatsStepper ("Beats", ProgressionChord::minBeats, ProgressionChord::maxBeats, 1, beatsText)
{
    for (auto* control : std::initializer_list<juce::Component*> { &menu, &addButton, &clearButton, &dragHandle, &progressionSwitch, &lane,
                                                                   &earlierButton, &laterButton, &beatsStepper, &hearButton, &removeButton })
        addAndMakeVisible (control);

    dragHandle.setName ("DRAG MIDI");
    earlierButton.setName ("Earlier");
    laterButton.setName ("Later");

    showNoticesOf (menu);
    // Only read back here, not published: publish would also set the switch and clear the notice.
    menu.onChanged = [this] { adopt(); };
    // files is captured by reference, so it has to outlive this panel.
    dragHandle.onWriteFailed = [this, &files] { setNotice ("Could not write the progression into " + files.folder.getFullPathName(), true); };

    addButton.onClick = [this] { addLastChord(); };
    clearButton.onClick = [this]
    {
        // A progression begun again from nothing, whose chords are played to be added.
        shown.name = {};
        // The name is emptied first because publish hands shown.name to the plug-in along with the
        // chords.
        publish ({}, false);
    };
    lane.onSelect = [this] (int index) { selectChord (index); };
    lane.onEdit = [this] (const Progression& edited) { publish (edited, true); };
    earlierButton.onClick = [this] { moveSelected (-1); };
    laterButton.onClick = [this] { moveSelected (1); };
    beatsStepper.onChange = [this] (int beats)
    {
        editSelected ([beats] (Progression& edited, int index) { edited.chords[(size_t) index].beats = beats; });
    };
    removeButton.onClick = [this]
    {
        editSelected ([] (Progression& edited, int index)
        {
            // Closes the gap, then empties the place left over. With 4 chords and index 1, places
            // 2 and 3 move to 1 and 2, the count becomes 3 and place 3 is reset.
            std::move (edited.chords.begin() + index + 1, edited.chords.begin() + edited.count, edited.chords.begin() + index);
            edited.chords[(size_t) --edited.count] = {};
        });
    };
    // Heard while held down, and not a moment longer.
    hearButton.onStateChange = [this] { setAuditioning (hearButton.isDown()); };

    addButton.setTooltip ("Put the chord you played last, as you voiced it with its bass, at the end of the progression. It "
                          "switches the progression off, so that your keys play chords of your own to add next.");
    clearButton.setTooltip ("Take every chord out, to build a progression from nothing.");
    dragHandle.setTooltip (progressionDragTooltip);
    progressionSwitch.setTooltip (progressionSwitchTooltip);
    earlierButton.setTooltip ("Play the selected chord one place earlier.");
    laterButton.setTooltip ("Play the selected chord one place later.");
    beatsStepper.setTooltip ("How many beats the selected chord lasts, 1 to 16: 4 is a bar of 4/4.");
    hearButton.setTooltip ("Hold to hear the selected chord in the key you played the progression in last. It makes no take.");
    removeButton.setTooltip ("Take the selected chord out of the progression.");

    setSize (width, height);
    // adopt comes before showLastPlayed, which needs the number of chords in shown to decide
    // whether one more can be added.
    adopt();
    showLastPlayed();
    startTimerHz (refreshRateHz);
}

// The panel can be deleted while HOLD TO HEAR is still down, and no release would then arrive to
// end the chord.
ProgressionEditor::~ProgressionEditor()
{
    setAuditioning (false);
}

// A negative key from the performer means there is none to show, and the progression's own tonic
// is taken.
int ProgressionEditor::keyShown() const
{
    const auto key = plugin.performer.progressionKey.load();
    return key >= 0 ? key : plugin.progression().tonic;
}

// The lane gets the progression first, because its selection is fitted to the new number of chords
// there and showSelected reads it afterwards. A selection that still fits is kept; with none, the
// first chord is selected.
void ProgressionEditor::adopt()
{
    shown = { plugin.progressionName(), plugin.progression() };
    shownKey = keyShown();
    lane.show (shown.progression);
    if (lane.selectedChord() < 0 && ! shown.progression.isEmpty())
        lane.select (0);
    showSelected();
    menu.refresh();
    repaint (summaryArea);
}

// lane.select does not call onSelect, so this can serve as the handler of onSelect without calling
// itself again.
void ProgressionEditor::selectChord (int index)
{
    lane.select (index);
    showSelected();
}

// Sets the controls from the lane's selection, so it has to run after the lane has changed. With 4
// chords and index 3, Later is off, as 3 + 1 is not below 4, and Earlier is on. With index -1
// everything that acts on one chord is off, while CLEAR and the drag depend on the count alone.
void ProgressionEditor::showSelected()
{
    const auto index = lane.selectedChord();
    const auto count = shown.progression.chordCount();
    const auto chosen = index >= 0;

    if (chosen)
        beatsStepper.setValue (shown.progression.beatsOf (index));
    setUsed (earlierButton, chosen && index > 0);
    setUsed (laterButton, chosen && index + 1 < count);
    setUsed (beatsStepper, chosen);
    setUsed (hearButton, chosen);
    setUsed (removeButton, chosen);
    setUsed (clearButton, count > 0);
    dragHandle.setAvailable (count > 0);
    repaint (selectedArea);
    repaint (notesArea);
}

// The button is set on every call, since the number of chords can change while the chord played
// last stays the same. The text is repainted only when the name differs, as the timer comes here
// on each tick.
void ProgressionEditor::showLastPlayed()
{
    const auto played = plugin.performer.lastChord();
    const auto name = played.count > 0 ? textOf (chordName (played)) : juce::String();
    setUsed (addButton, played.count > 0 && shown.progression.chordCount() < Progression::maxChords);

    if (name != lastPlayed)
    {
        lastPlayed = name;
        repaint (lastPlayedArea);
    }
}

// shown changes first, as the controls, the summary and the timer's comparison all rely on it. For
// an edit from the lane, edited is the lane's own progression, and lane.show returns at once
// because nothing differs.
void ProgressionEditor::publish (const Progression& edited, bool switchOn)
{
    shown.progression = edited;
    lane.show (edited);
    showSelected();
    showLastPlayed();
    repaint (summaryArea);

    plugin.setProgression (edited, shown.name);
    // Compared first, so that a parameter gesture is made only when the switch really has to turn.
    if ((plugin.value ("progression") > 0.5f) != switchOn)
        setAsCompleteGesture (plugin.parameters, "progression", switchOn ? 1.0f : 0.0f);
    menu.refresh();
    setNotice ({}, false);
}

void ProgressionEditor::editSelected (const std::function<void (Progression&, int selected)>& edit)
{
    const auto index = lane.selectedChord();
    if (index < 0)
        return;

    // The edit works on a copy, so that one which changes nothing, such as setting the length the
    // chord already has, is dropped: it neither reaches the plug-in nor turns the progression on.
    auto edited = shown.progression;
    edit (edited, index);
    if (edited != shown.progression)
        publish (edited, true);
}

void ProgressionEditor::addLastChord()
{
    const auto played = plugin.performer.lastChord();
    auto edited = shown.progression;
    // Checked again although the button is switched off in these cases: its state dates from the
    // last tick or edit, while the chord is read now.
    if (played.count == 0 || edited.chordCount() >= Progression::maxChords)
        return;

    // As it sounded: its notes as voiced, with its bass below them.
    std::vector<int> notes (played.notes.begin(), played.notes.begin() + played.count);
    if (played.bass >= 0)
        notes.push_back (played.bass);
    const auto chord = chordOfNotes (notes);

    // Only the first chord sets the tonic; those added later leave it as it is.
    if (edited.isEmpty())
        edited.tonic = tonicNear (rootOf (chord));
    // With 3 chords held, the new one goes into place 3 and the count becomes 4. The check above
    // keeps that place inside the array.
    edited.count = edited.chordCount();
    edited.chords[(size_t) edited.count++] = { chord, beatsOfAChordAdded };

    publish (edited, false);
    // Selected after publishing, since the lane limits a selection to the chords it shows:
    // earlier, the new index would have fallen back to the old last chord.
    selectChord (edited.count - 1);
}

void ProgressionEditor::moveSelected (int by)
{
    const auto index = lane.selectedChord();
    const auto to = index + by;
    // Stops at both ends: the first chord cannot go earlier nor the last one later, and nothing
    // wraps round.
    if (index < 0 || to < 0 || to >= shown.progression.chordCount())
        return;

    editSelected ([to] (Progression& edited, int from) { std::swap (edited.chords[(size_t) from], edited.chords[(size_t) to]); });
    // The swap leaves the selection on its place, so it is moved after the chord: from index 2
    // with by -1, places 2 and 1 change over and 1 is selected. Two equal chords publish nothing,
    // yet the selection still moves.
    selectChord (to);
}

// A button also reports a change of state when the mouse merely enters or leaves it, so a call
// that changes nothing is dropped. The chord is looked up once, at the press; -1 ends it.
void ProgressionEditor::setAuditioning (bool shouldPlay)
{
    if (shouldPlay == auditioning)
        return;

    auditioning = shouldPlay;
    if (shouldPlay)
        plugin.requestAudition (plugin.progressionChordInKey (lane.selectedChord()));
    else
        plugin.requestAudition (-1);
}

void ProgressionEditor::timerCallback()
{
    lane.light (plugin.performer.progressionChord.load());

    // publish gives the plug-in and shown the same chords and name, so an edit made here is not
    // meant to count as a difference; one put in place elsewhere is.
    if (plugin.progression() != shown.progression || plugin.progressionName() != shown.name)
    {
        adopt();
    }
    else if (const auto key = keyShown(); key != shownKey)
    {
        // adopt takes the key over as well, so this branch is left for a change of key alone,
        // which shows in the summary only.
        shownKey = key;
        repaint (summaryArea);
    }

    // Runs after a possible adopt, so that ADD CHORD is judged by the new number of chords.
    showLastPlayed();

    tickNotice();
}

void ProgressionEditor::paint (juce::Graphics& g)
{
    drawPanelHeading (g, "Your song, chord by chord.", "PROGRESSION EDITOR", 30, 560);
    drawCaptions (g, captions);

    const auto& progression = shown.progression;
    const auto count = progression.chordCount();
    const auto index = lane.selectedChord();

    g.setColour (lastPlayed.isEmpty() ? mutedColour : inkColour);
    g.setFont (font (lastPlayed.isEmpty() ? 12.5f : 17.0f, lastPlayed.isNotEmpty()));
    g.drawFittedText (lastPlayed.isEmpty() ? juce::String ("Play a chord to add it.") : lastPlayed, lastPlayedArea, left, 1, 0.7f);

    // How many chords, how long a pass, its key, and the key it was played in last when another.
    juce::String summary ("No chords");
    if (count > 0)
    {
        const auto minor = isInMinor (progression);
        const auto keyOf = [minor] (int key) { return juce::String (NoteSpelling::of (minor ? 2 : 1, key, 0).name (key)); };
        summary = juce::String (count) + (count == 1 ? " chord" : " chords") + dot + beatsText (progression.beatsBefore (count)) + dot
                + keyOf (progression.tonic) + (minor ? " minor" : " major");
        // Octaves do not count: with the tonic at 60, a last key of 72 is the same C and adds
        // nothing, while 62 adds "played in" and its name.
        if (nuvel::pitchClassOf (shownKey) != nuvel::pitchClassOf (progression.tonic))
            summary << dot << "played in " << keyOf (shownKey);
    }
    g.setColour (inkColour);
    g.setFont (font (14.0f, true));
    g.drawFittedText (summary, summaryArea, left, 1, 0.75f);

    g.setFont (font (15.0f, true));
    g.drawText (index >= 0 ? "CHORD " + juce::String (index + 1) : juce::String ("NONE"), selectedArea, left, true);

    if (index >= 0)
    {
        // Its notes as the progression holds them, over its tonic.
        const auto& chord = progression.chords[(size_t) index].chord;
        juce::StringArray keys;
        for (int i = 0; i < chord.count; ++i)
            keys.add (keyName (chord.notes[(size_t) i]));
        g.setFont (font (13.0f, false));
        g.drawFittedText (keys.joinIntoString ("  "), notesArea, left, 1, 0.8f);
    }

    drawNotice (g, mutedColour);
    drawRules (g, { 150, 408 });
}

void ProgressionEditor::resized()
{
    // The chord played last and the progression as a whole above the lane, the chord selected below.
    const std::pair<juce::Component*, juce::Rectangle<int>> placed[] {
        { &menu, menuBounds },                    { &addButton, { 176, 104, 120, 33 } },     { &clearButton, { 302, 104, 80, 33 } },
        { &dragHandle, { 734, 104, 130, 33 } },   { &progressionSwitch, { 880, 104, 150, 33 } }, { &lane, laneArea },
        { &earlierButton, { 126, 436, 37, 33 } }, { &laterButton, { 169, 436, 37, 33 } },    { &beatsStepper, { 216, 436, 140, 33 } },
        { &hearButton, { 372, 436, 130, 33 } },   { &removeButton, { 518, 436, 100, 33 } },
    };

    // The bounds are fixed pixels that match the captions and painted areas at the top, so a
    // control moved here needs its caption moved too.
    for (const auto& [control, bounds] : placed)
        control->setBounds (bounds);
}

// The name is trimmed after the cut to 40 characters, because the cut can leave a space at its
// end. If nothing is left of it, the title is used without a name.
TitledClip progressionClipOf (const PluginCore& plugin)
{
    // The name comes from files of any origin: nothing in it may make a folder of the file's name.
    const auto name = juce::File::createLegalFileName (plugin.progressionName()).substring (0, longestNameInAFileName).trim();
    return { plugin.clipOfProgression(), name.isEmpty() ? juce::String ("Nuvel progression") : "Nuvel progression " + name };
}
} // namespace nuvel::editor
