/*
 * Draws the progression as a grid of cards and turns the mouse into selections and a new order.
 * show copies the progression and works out each card's name and numeral once, for paint to look
 * up by chord index. A drag changes nothing in shown: pressed and dragTarget only alter which
 * chord each slot displays, until mouseUp makes the move and reports it through onSelect and then
 * onEdit. Outside a drag, a slot and the index of its chord are the same number.
 */
#include "editor/ProgressionLane.h"

#include "editor/Style.h"
#include "editor/Texts.h"
#include "editor/Widgets.h"
#include "performer/Harmony.h"
#include "performer/ProgressionHarmony.h"

#include <algorithm>

namespace nuvel::editor
{
namespace
{
constexpr auto left = juce::Justification::centredLeft;
constexpr auto right = juce::Justification::centredRight;

// A card's parts, top to bottom: its numeral and length, its name, a tick for each beat.
constexpr int inset = 8;
constexpr int topLineY = 5, topLineHeight = 14;
constexpr int nameY = 19, nameHeight = 22;
constexpr int ticksY = 44, tickHeight = 5;
constexpr int tickWidth = 4, tickPitch = 6, barGap = 3;
constexpr int beatsInABar = 4;

// A press moves this far before it is a drag.
constexpr int dragThreshold = 4;
} // namespace

ProgressionLane::ProgressionLane()
{
    // An opaque component has to cover its whole area itself, which is why paint begins by filling
    // it.
    setOpaque (true);
    setTooltip ("The chords in the order they play, each with its name and its numeral over the tonic, and its length "
                "in beats. Click a chord to change it below; drag it to another "
                "place to play it there.");
}

// Slots run left to right, then down: slot 0 is at the top left and slot number columns begins the
// second row.
juce::Rectangle<int> ProgressionLane::cardArea (int slot)
{
    return { (slot % columns) * (cardWidth + gap), (slot / columns) * (cardHeight + gap), cardWidth, cardHeight };
}

void ProgressionLane::show (const Progression& progression)
{
    // An equal progression keeps its names and numerals, so the call costs no repaint.
    if (progression == shown)
        return;

    shown = progression;
    cardNames.clear();
    cardNumerals.clear();

    // Minor or major is judged from the whole progression, so a change to one chord may alter
    // other numerals; all of them are made again.
    const auto minor = isInMinor (shown);
    for (int i = 0; i < shown.chordCount(); ++i)
    {
        const auto& chord = shown.chords[(size_t) i].chord;
        cardNames.push_back (textOf (chordName (chord)));
        cardNumerals.push_back (textOf (numeralOf (chord, shown.tonic, minor)));
    }

    // With chord 3 selected and only 3 chords left, the selection falls back to 2; with none left
    // it becomes -1, no selection.
    if (selected >= shown.chordCount())
        selected = shown.chordCount() - 1;
    repaint();
}

// An index past the end selects the last chord, and -1 selects none. onSelect is not called; only
// the mouse handlers do that.
void ProgressionLane::select (int index)
{
    moveMark (*this, selected, juce::jlimit (-1, shown.chordCount() - 1, index), cardArea);
}

// Unlike select, an index out of range lights no card instead of the nearest one.
void ProgressionLane::light (int index)
{
    moveMark (*this, lit, index >= 0 && index < shown.chordCount() ? index : -1, cardArea);
}

// Gives the nearest slot that holds a chord, even for a point outside the grid: with 5 chords, a
// point over slot 9 gives 4. Without chords it gives -1.
int ProgressionLane::slotAt (juce::Point<int> point) const
{
    const auto column = juce::jlimit (0, columns - 1, point.x / (cardWidth + gap));
    const auto row = juce::jlimit (0, rows - 1, point.y / (cardHeight + gap));
    return juce::jmin (row * columns + column, shown.chordCount() - 1);
}

// Shows the order a drop would make. With 5 chords, pressed 1 and dragTarget 3, slots 0 to 4 show
// chords 0, 2, 3, 1, 4, the same order mouseUp writes.
int ProgressionLane::chordInSlot (int slot) const noexcept
{
    if (pressed < 0 || dragTarget < 0)
        return slot;

    // The dragged chord in the slot it is over, the others in their order around it.
    if (slot == dragTarget)
        return pressed;
    // among is the slot's place with the dragged chord's slot left out; from pressed upwards, one
    // is added to skip the dragged chord itself.
    const auto among = slot < dragTarget ? slot : slot - 1;
    return among < pressed ? among : among + 1;
}

void ProgressionLane::mouseDown (const juce::MouseEvent& event)
{
    pressed = -1;
    dragTarget = -1;
    const auto slot = slotAt (event.getPosition());
    // slotAt also answers for gaps and empty slots, so the card itself has to contain the point.
    // Otherwise pressed stays -1 and no drag can follow.
    if (slot < 0 || ! cardArea (slot).contains (event.getPosition()))
        return;

    pressed = slot;
    if (slot != selected)
    {
        select (slot);
        if (onSelect)
            onSelect (slot);
    }
}

void ProgressionLane::mouseDrag (const juce::MouseEvent& event)
{
    // The threshold holds only until the drag has begun. After that, small distances count too, so
    // a card can be carried back to where it came from.
    if (pressed < 0 || (dragTarget < 0 && event.getDistanceFromDragStart() < dragThreshold))
        return;

    if (const auto target = slotAt (event.getPosition()); target != dragTarget)
    {
        dragTarget = target;
        repaint();
    }
}

void ProgressionLane::mouseUp (const juce::MouseEvent&)
{
    // The drag's state is cleared before anything else, so that the repaint and the callbacks find
    // slots and chords in step again.
    const auto from = pressed, to = dragTarget;
    pressed = -1;
    dragTarget = -1;
    // No target means the press never became a drag, and mouseDown has already made the selection.
    if (to < 0)
        return;

    // Needed even when the card is dropped on its own slot, where it was drawn lifted.
    repaint();
    if (from == to)
        return;

    auto edited = shown;
    const auto moved = edited.chords[(size_t) from];
    // The chords between the two places shift by one to close the gap. Source and destination
    // overlap, so the copy runs forwards when they move down and backwards when they move up, or
    // chords would be overwritten before being moved.
    if (from < to)
        std::move (edited.chords.begin() + from + 1, edited.chords.begin() + to + 1, edited.chords.begin() + from);
    else
        std::move_backward (edited.chords.begin() + to, edited.chords.begin() + from, edited.chords.begin() + from + 1);
    edited.chords[(size_t) to] = moved;

    // The lit chord is the performer's to say; the selection goes with the chord moved.
    selected = to;
    show (edited);
    if (onSelect)
        onSelect (to);
    if (onEdit)
        onEdit (shown);
}

void ProgressionLane::paint (juce::Graphics& g)
{
    g.fillAll (paperColour);

    const auto count = shown.chordCount();
    for (int slot = 0; slot < Progression::maxChords; ++slot)
    {
        // Moving a mark can repaint just the cards it touches, so the others are skipped here.
        if (! g.clipRegionIntersects (cardArea (slot)))
            continue;

        if (slot < count)
            drawCard (g, chordInSlot (slot), slot, slot == dragTarget);
        else
            drawEmptySlot (g, slot);
    }

    // The hint starts at the second card, leaving the "+" in the first slot visible.
    if (count == 0)
    {
        g.setColour (mutedColour);
        g.setFont (font (12.5f, false));
        g.drawFittedText ("No chords yet. Play a chord and click ADD CHORD, again for each chord after it; or choose a "
                          "progression from the menu, make one of a take, or drop a MIDI file on the window.",
                          cardArea (1).getUnion (cardArea (columns - 1)).reduced (inset, 0), left, 2);
    }
}

void ProgressionLane::drawEmptySlot (juce::Graphics& g, int slot) const
{
    const auto area = cardArea (slot).toFloat().reduced (0.5f);
    g.setColour (lineColour.withAlpha (0.6f));
    g.drawRoundedRectangle (area, 5.0f, 1.0f);

    // Where the next chord added goes.
    if (slot == shown.chordCount())
    {
        g.setColour (mutedColour.withAlpha (0.7f));
        g.setFont (font (20.0f, false));
        g.drawText ("+", area, juce::Justification::centred, false);
    }
}

// index is the chord and slot the place it is drawn in; they differ during a drag. A lifted card
// is not drawn lit.
void ProgressionLane::drawCard (juce::Graphics& g, int index, int slot, bool lifted) const
{
    const auto area = cardArea (slot);
    const auto face = area.toFloat().reduced (0.5f);
    const auto isLit = index == lit && ! lifted;
    const auto isSelected = index == selected;

    if (lifted)
    {
        g.setColour (inkColour.withAlpha (0.18f));
        g.fillRoundedRectangle (face.translated (0.0f, 2.0f), 5.0f);
    }
    g.setColour (isLit ? limeColour : surfaceColour);
    g.fillRoundedRectangle (face, 5.0f);
    g.setColour (isSelected || lifted ? deepColour : lineColour);
    // The thicker outline is moved in by another half pixel, so its outer edge stays on the
    // card's: 1.0 in with half of 2.0 outside it, as 0.5 with half of 1.0.
    g.drawRoundedRectangle (isSelected ? face.reduced (0.5f) : face, 5.0f, isSelected ? 2.0f : 1.0f);

    const auto beats = shown.beatsOf (index);
    const auto text = area.reduced (inset, 0);
    g.setColour (inkColour.withAlpha (0.8f));
    g.setFont (font (11.5f, true));
    g.drawText (cardNumerals[(size_t) index], text.withY (area.getY() + topLineY).withHeight (topLineHeight), left, true);
    g.setColour (isLit ? inkColour : mutedColour);
    g.setFont (font (9.0f, true));
    g.drawText (beatsText (beats).toUpperCase(), text.withY (area.getY() + topLineY).withHeight (topLineHeight), right, true);

    g.setColour (inkColour);
    g.setFont (font (17.0f, true));
    g.drawFittedText (cardNames[(size_t) index], text.withY (area.getY() + nameY).withHeight (nameHeight), left, 1, 0.6f);

    // A tick a beat, the bars of four apart.
    g.setColour (deepColour.withAlpha (isLit ? 0.9f : 0.7f));
    // The fifth tick, beat 4, starts 4 * 6 + 1 * 3 = 27 pixels after the inset, 3 more than
    // without the bar's gap.
    for (int beat = 0; beat < beats; ++beat)
        g.fillRect (area.getX() + inset + beat * tickPitch + (beat / beatsInABar) * barGap, area.getY() + ticksY, tickWidth, tickHeight);
}
} // namespace nuvel::editor
