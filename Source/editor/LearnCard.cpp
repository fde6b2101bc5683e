/*
 * Leads the user through teaching one key a chord, as a small state machine: closed, learning,
 * done. start asks the plugin to learn, and refresh then polls the performer's progress, copies it
 * into the card and stores a chord once one has been taken. CONFIRM stores the clicked notes
 * instead. Both ways end in finish, which shows the result for a while before close hides the
 * card. The texts, the buttons and the keyboard's marks are all drawn from the copied progress, so
 * updateButtons and repaint must follow a change to it.
 */
#include "editor/LearnCard.h"

#include "chords/PluginCore.h"
#include "editor/KeyboardMarks.h"
#include "editor/LookAndFeel.h"
#include "editor/Style.h"
#include "editor/Widgets.h"
#include "performer/Harmony.h"

namespace nuvel::editor
{
namespace
{
using Phase = nuvel::ChordLearner::Phase;

// Three seconds of the editor's 24 Hz refresh.
constexpr int ticksShown = 72;

constexpr auto left = juce::Justification::centredLeft;

juce::String nameOf (const nuvel::LearnedChord& chord)
{
    return juce::String::fromUTF8 (nuvel::chordName (chord).c_str());
}

juce::String notesOf (const nuvel::LearnedChord& chord)
{
    juce::StringArray keys;
    for (int i = 0; i < chord.count; ++i)
        keys.add (keyName (chord.notes[(size_t) i]));
    return keys.joinIntoString (" ");
}
} // namespace

LearnCard::LearnCard (PluginCore& pluginToTeach) : plugin (pluginToTeach)
{
    setName ("Learn a chord");
    setVisible (false);

    confirmButton.setTooltip ("Keep the notes clicked on the keyboard as the key's chord.");
    cancelButton.setTooltip ("Stop learning; the key keeps what it held.");
    playButton.setTooltip ("Hold to hear the chord the key holds.");
    removeButton.setTooltip ("Take the chord away: the key plays the chord the harmony settings build.");

    confirmButton.onClick = [this]
    {
        // Clicked notes are not taken by the learner itself: the chord is made here from the
        // progress refresh copied last, and stored with the same two calls refresh makes for a
        // chord played whole.
        const auto chord = nuvel::ChordLearner::chordOf (progress.gathered);
        plugin.setLearnedChord (progress.key, chord);
        setAsCompleteGesture (plugin.parameters, "customChords", 1.0f);
        finish (keyName (progress.key) + " plays " + nameOf (chord), notesOf (chord));
    };
    cancelButton.onClick = [this] { close(); };
    removeButton.onClick = [this]
    {
        // An empty chord replaces the old one; updateButtons and texts read a count of 0 as
        // holding none.
        plugin.setLearnedChord (progress.key, {});
        finish (keyName (progress.key) + " is free", "It plays the chord the harmony settings build.");
    };

    // Heard while held down, and not a moment longer.
    playButton.onStateChange = [this] { setAuditioning (playButton.isDown()); };

    // The buttons are added hidden, and updateButtons shows those that fit the step and the key.
    for (auto* button : { &confirmButton, &cancelButton, &playButton, &removeButton })
    {
        button->getProperties().set (darkProperty, true);
        addChildComponent (button);
    }
}

LearnCard::~LearnCard()
{
    // In the done step finish has already withdrawn the request, so only a learning still under
    // way has to be ended here.
    if (step == Step::learning)
        plugin.requestLearning (false);
    setAuditioning (false);
}

void LearnCard::start()
{
    plugin.requestLearning (true);
    // The card's own copy is put at the first phase by hand, so it asks for a key at once instead
    // of waiting for the audio thread to answer.
    progress = {};
    progress.phase = Phase::waitingForKey;
    const auto now = plugin.performer.learning().progress();
    // Both are running counts, not flags: refresh sees a new chord or a new refusal as a
    // difference from these values, so what happened in an earlier learning is not taken for news.
    takenBefore = now.taken;
    refusedBefore = now.refused;
    step = Step::learning;
    setVisible (true);
    toFront (false);
    updateButtons();
    repaint();
}

void LearnCard::refresh()
{
    if (refusedTicks > 0)
        --refusedTicks;

    if (step == Step::done)
    {
        if (--doneTicks <= 0)
            close();
        return;
    }

    if (step != Step::learning)
        return;

    // Until the audio thread has begun, it still reports the learning before.
    const auto now = plugin.performer.learning().progress();
    // Idle alone is not enough to leave: a chord may be taken and the learning end between two
    // refreshes, and then the changed count must still get through.
    if (now.phase == Phase::idle && now.taken == takenBefore)
        return;

    if (now.refused != refusedBefore)
    {
        refusedBefore = now.refused;
        refusedTicks = ticksShown;
    }

    // Comparing counts notices a chord even when it equals the one taken before. takenBefore is
    // moved on here so that the same chord is stored once.
    if (now.taken != takenBefore)
    {
        plugin.setLearnedChord (now.takenKey, now.takenChord);
        setAsCompleteGesture (plugin.parameters, "customChords", 1.0f);
        takenBefore = now.taken;
        progress = now;
        finish (keyName (now.takenKey) + " plays " + nameOf (now.takenChord), notesOf (now.takenChord));
        return;
    }

    if (now.phase != progress.phase || now.key != progress.key || now.gathered != progress.gathered
        || now.playing != progress.playing || refusedTicks > 0)
    {
        progress = now;
        updateButtons();
        repaint();
    }
}

bool LearnCard::isGathered (int note) const noexcept
{
    // The range is tested before the mask is indexed. Note 70 is bit 6 of word 1.
    return step == Step::learning && note >= 0 && note < 128 && ((progress.gathered[(size_t) note / 64] >> (note % 64)) & 1) != 0;
}

// Ends the learning and any audition, then leaves the result standing for ticksShown refreshes.
// Clearing the gathered notes disables CONFIRM, while the key stays in progress until close.
void LearnCard::finish (const juce::String& headline, const juce::String& text)
{
    plugin.requestLearning (false);
    setAuditioning (false);
    doneHeadline = headline;
    doneText = text;
    doneTicks = ticksShown;
    step = Step::done;
    progress.gathered = {};
    updateButtons();
    repaint();
}

// Reached by CANCEL, by doneTicks running out and by a click on the result. Only the first still
// has a learning to withdraw.
void LearnCard::close()
{
    if (step == Step::learning)
        plugin.requestLearning (false);
    setAuditioning (false);
    step = Step::closed;
    progress = {};
    setVisible (false);
}

void LearnCard::setAuditioning (bool shouldPlay)
{
    // The play button reports every change of its state, the mouse passing over it included, so a
    // request goes out only when holding begins or ends. A key of -1 ends the audition.
    if (shouldPlay == auditioning)
        return;

    auditioning = shouldPlay;
    plugin.requestAudition (shouldPlay ? progress.key : -1);
}

void LearnCard::updateButtons()
{
    // A key below 0 means none is chosen yet. holds depends on this test, which keeps a negative
    // key from indexing the chord set.
    const auto keyChosen = step == Step::learning && progress.key >= 0;
    const auto holds = keyChosen && plugin.chordSet().keys[(size_t) progress.key].count > 0;

    confirmButton.setVisible (keyChosen);
    // CONFIRM shows as soon as a key is chosen, but can be pressed only while the gathered notes
    // make a chord.
    confirmButton.setEnabled (nuvel::ChordLearner::chordOf (progress.gathered).count > 0);
    cancelButton.setVisible (step == Step::learning);
    playButton.setVisible (holds);
    removeButton.setVisible (holds);
}

void LearnCard::mouseUp (const juce::MouseEvent&)
{
    // What became of a learning is put away with a click, as soon as it is read.
    if (step == Step::done)
        close();
}

LearnCard::Texts LearnCard::texts() const
{
    Texts shown;

    if (step == Step::done)
    {
        shown.headline = doneHeadline;
        shown.text = doneText;
        return shown;
    }

    // Leaving here also guards the lookup below, which needs a key of 0 or more.
    if (progress.key < 0)
    {
        shown.headline = "Press a key";
        shown.text = "The key that will hold the chord: on your keyboard, or click one below.";
        return shown;
    }

    const auto& held = plugin.chordSet().keys[(size_t) progress.key];
    const auto gathered = nuvel::ChordLearner::chordOf (progress.gathered);
    const auto playing = nuvel::ChordLearner::chordOf (progress.playing);
    // Counted from the mask, not from the chord made of it, so that the number can exceed maxNotes
    // and be told to the player.
    const auto notesPlaying = nuvel::ChordLearner::countOf (progress.playing);
    const auto holds = held.count > 0 ? "holds " + nameOf (held) : juce::String ("holds no chord yet");
    shown.headline = keyName (progress.key);
    shown.subline = holds;

    // A chord played whole is named as its notes go down; a single note is one clicked.
    if (progress.phase == Phase::keyDown)
        shown.text = "Let go of the key, then play the chord.";
    else if (notesPlaying > nuvel::LearnedChord::maxNotes)
        shown.text = "A chord holds at most eight notes: " + juce::String (notesPlaying) + " are played.";
    else if (notesPlaying > 1)
    {
        shown.subline = (held.count > 0 ? holds + ", gets " : juce::String ("gets ")) + nameOf (playing);
        shown.text = notesOf (playing) + ". Let go of every key to keep it.";
    }
    else if (gathered.count > 0)
        shown.text = "Gathered: " + nameOf (gathered) + " (" + notesOf (gathered) + "). CONFIRM keeps it.";
    else
        shown.text = "Play the chord, all its notes together, then let go. Or click its notes below, then CONFIRM.";

    // The refusal goes in front of the current instruction, so the player still reads what to do
    // next.
    if (refusedTicks > 0)
        shown.text = "A chord holds at most eight notes. " + shown.text;

    return shown;
}

void LearnCard::paint (juce::Graphics& g)
{
    drawDisplayFace (g, getLocalBounds().toFloat());

    g.setColour (mistColour.withAlpha (0.65f));
    g.setFont (font (9.0f, true));
    g.drawText ("LEARN A CHORD", 22, 18, 200, 18, left, true);

    const auto [headline, subline, text] = texts();

    g.setColour (limeColour);
    g.setFont (font (34.0f, false));
    // Without a subline the headline gets twice the height, 96 instead of 48, as nothing is drawn
    // at 106. Long text may be squeezed to 0.6 of its width.
    g.drawFittedText (headline, 22, 56, 261, subline.isEmpty() ? 96 : 48, left, 2, 0.6f);

    if (subline.isNotEmpty())
    {
        g.setColour (mistColour.withAlpha (0.8f));
        g.setFont (font (17.0f, false));
        g.drawFittedText (subline, 22, 106, 261, 40, left, 2, 0.7f);
    }

    g.setColour (mistColour.withAlpha (0.72f));
    g.setFont (font (12.5f, false));
    g.drawFittedText (text, 22, 188, 261, 80, left, 5);
}

void LearnCard::resized()
{
    // Two columns of 126 with a gap of 9 end at 283, level with the texts' right edge (22 + 261).
    // The places are fixed, so the card must be at least 283 wide and 398 high to show them whole.
    confirmButton.setBounds (22, 313, 126, 33);
    cancelButton.setBounds (157, 313, 126, 33);
    playButton.setBounds (22, 365, 126, 33);
    removeButton.setBounds (157, 365, 126, 33);
}
} // namespace nuvel::editor
