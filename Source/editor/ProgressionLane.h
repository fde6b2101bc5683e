#pragma once

// ProgressionLane is the progression editor's row of chords: a card for each chord in the order
// they play, eight to a row in four rows, the slots after the last faint. A card names its chord
// as the progression holds it (over its tonic), gives its numeral over the tonic, and shows its
// length as a tick for each beat (a gap between bars of four) and as a number. The chord playing is lit
// lime, the chord selected outlined.
//
// The mouse: a press on a card selects it; dragged, the card takes the slot it is over, the others
// making room, and let go there the chords are in that order, which goes whole to onEdit.
//
// Lighting another chord repaints only the two cards. Message thread only.

#include "performer/Progression.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace nuvel::editor
{
class ProgressionLane : public juce::Component,
                        public juce::SettableTooltipClient
{
public:
    static constexpr int columns = 8;
    static constexpr int rows = Progression::maxChords / columns;
    static constexpr int cardWidth = 119;
    static constexpr int cardHeight = 54;
    static constexpr int gap = 6;
    static constexpr int width = columns * (cardWidth + gap) - gap;
    static constexpr int height = rows * (cardHeight + gap) - gap;

    ProgressionLane();

    /** Shows a progression; all is repainted when it differs from the one shown. */
    void show (const Progression& progression);
    const Progression& progression() const noexcept { return shown; }

    /** Selects a chord; -1 selects none. */
    void select (int index);
    int selectedChord() const noexcept { return selected; }

    /** Lights the chord playing; -1 lights none. */
    void light (int index);
    int litChord() const noexcept { return lit; }

    /** The names and numerals on the cards, in order. */
    const std::vector<juce::String>& names() const noexcept { return cardNames; }
    const std::vector<juce::String>& numerals() const noexcept { return cardNumerals; }

    /** Where a slot's card lies, slot 0 the first. */
    static juce::Rectangle<int> cardArea (int slot);

    /** The chords put in another order with the mouse, the whole progression as it is now. */
    std::function<void (const Progression&)> onEdit;
    /** The chord selected changed, by the mouse. */
    std::function<void (int index)> onSelect;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    /** The card of chord index drawn in a slot; lifted while dragged. */
    void drawCard (juce::Graphics& g, int index, int slot, bool lifted) const;
    void drawEmptySlot (juce::Graphics& g, int slot) const;
    /** The slot of a chord under a point, kept within the chords. */
    int slotAt (juce::Point<int> point) const;
    /** Which chord each slot shows now: the progression's order, or the order a drag would make. */
    int chordInSlot (int slot) const noexcept;

    Progression shown;
    std::vector<juce::String> cardNames, cardNumerals;
    int selected = -1;
    int lit = -1;

    // A press on a card, and once it moves, the slot it is dragged to.
    int pressed = -1;
    int dragTarget = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressionLane)
};
} // namespace nuvel::editor
