#pragma once

// PatternGrid is the pattern editor's step grid: one column a step, all 32, those past the
// pattern's length faint. A column shows its step as it sounds: a hit as a bar as high as its
// velocity (the faint line is 100 %, the top 200 %) and as wide as its gate's share of the step,
// split into its ratchet's repeats, with its octave move and its strum's direction above it; a
// tie as a pale bar that goes on from the hit before it; a rest as an empty cell. Below the bars
// are the notes it plays: the chord tones 1 (the lowest) to 8, and ALL, the whole chord. Step
// numbers on a beat are darker, and a line marks where a bar of four beats begins.
//
// The mouse: a click on a bar switches the step between a hit and a rest (a tie becomes a rest);
// a drag up or down over the bars sets the velocity of each step it passes, making it a hit; a
// click on a note toggles that chord tone, or plays the whole chord with ALL (on a rest or a tie
// it makes the step a hit); a click on a step's number selects the step. Each change goes whole
// to onEdit, and the step touched becomes the selected one.
//
// The step playing is lit; lighting another repaints only the two columns. Message thread only.

#include "performer/Pattern.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace nuvel::editor
{
class PatternGrid : public juce::Component,
                    public juce::SettableTooltipClient
{
public:
    static constexpr int gutter = 40;
    static constexpr int pitch = 30;
    static constexpr int noteRows = 8;
    static constexpr int width = gutter + Pattern::maxSteps * pitch;
    static constexpr int height = 240;

    PatternGrid();

    /** Shows a pattern; all is repainted when it differs from the one shown. */
    void show (const Pattern& pattern);
    const Pattern& pattern() const noexcept { return shown; }

    void select (int step);
    int selectedStep() const noexcept { return selected; }

    /** Lights the step playing; -1 lights none. */
    void light (int step);
    int litStep() const noexcept { return lit; }

    /** Where a step's parts lie in the grid. */
    static juce::Rectangle<int> columnArea (int step);
    static juce::Rectangle<int> numberArea (int step);
    static juce::Rectangle<int> barArea (int step);
    /** A chord tone's toggle, row 1 the lowest to 8; row 0 is ALL. */
    static juce::Rectangle<int> noteArea (int step, int row);
    /** The height in the bars (a y) at which a drag sets this velocity. */
    static int yOfVelocity (int velocity);
    /** The velocity a drag at this height sets, the inverse of yOfVelocity within the bars' range. */
    static int velocityAtY (int y);

    /** A change made with the mouse, the whole pattern as it is now. */
    std::function<void (const Pattern&)> onEdit;
    /** The step selected changed, by the mouse. */
    std::function<void (int step)> onSelect;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    enum class Press { none, bar, velocity };

    void drawGutter (juce::Graphics& g) const;
    void drawColumn (juce::Graphics& g, int step) const;
    void drawBar (juce::Graphics& g, int step, float fade) const;
    void drawNotes (juce::Graphics& g, int step, float fade) const;
    /** The velocity of the hit a tie at this step goes on from. */
    int velocityTiedFrom (int step) const;

    /** The step of the column at x, or -1 outside the pattern's length. */
    int stepAt (int x) const;
    void choose (int step);
    void change (int step, const std::function<void (PatternStep&)>& edit);

    Pattern shown;
    int selected = 0;
    int lit = -1;
    Press press = Press::none;
    int pressedStep = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternGrid)
};
} // namespace nuvel::editor
