/*
 * Draws a pattern as one column per step, with a number, a velocity bar and a cell per chord tone,
 * and turns mouse presses into edits of it. The grid keeps its own copy, shown: show replaces it
 * without a callback, while change edits a copy, shows that and reports the whole pattern through
 * onEdit. mouseDown sorts a press by its height; one on a bar stays open until mouseUp, which
 * toggles the step unless mouseDrag has made a velocity stroke of it. Painting and mouse code
 * share the same layout constants and area functions, so a cell is hit where it is drawn.
 */
#include "editor/PatternGrid.h"

#include "editor/Style.h"
#include "editor/Texts.h"
#include "editor/Widgets.h"

#include <algorithm>
#include <cmath>

namespace nuvel::editor
{
namespace
{
// A column's parts, top to bottom; each cell leaves a gap at the column's left.
constexpr int gap = 3;
// The parts may not overlap, as mouseDown tells them apart by y: numbers take 0 to 16, marks 18 to
// 30, bars 32 to 120, and the tones start at 128.
constexpr int numberTop = 0, numberHeight = 16;
constexpr int marksTop = 18, marksHeight = 12;
constexpr int barTop = 32, barHeight = 88;
constexpr int notesTop = 128, noteRowPitch = 12, noteHeight = 10;
// Three pixels more than the row pitch set ALL apart from the tones: with 8 rows it starts at 128
// + 8 * 12 + 3 = 227.
constexpr int allTop = notesTop + PatternGrid::noteRows * noteRowPitch + 3, allHeight = 11;

// A press moves this far before it is a drag.
constexpr int dragThreshold = 3;
// The bars' head is the highest velocity.
constexpr int velocityTop = PatternStep::maxVelocity;

// Steps past the pattern's length, and the notes of a step that plays none of its own.
constexpr float pastLength = 0.35f;
constexpr float notPlayed = 0.32f;

constexpr float beatsInABar = 4.0f;

bool isOnBeat (double beats)
{
    // The tolerance is for triplets: a third of a beat has no exact binary form, so its multiples
    // can miss the whole number by a rounding error.
    return std::abs (beats - std::round (beats)) < 1.0e-6;
}

juce::Rectangle<int> cellOf (juce::Rectangle<int> column, int top, int cellHeight)
{
    return { column.getX() + gap, top, column.getWidth() - gap, cellHeight };
}

bool hasTone (const PatternStep& step, int tone)
{
    // Entries from count on are not tones of the step. The clamp keeps the search inside the array
    // whatever count holds.
    const auto end = step.notes.begin() + std::clamp (step.count, 0, PatternStep::maxNotes);
    return std::find (step.notes.begin(), end, (uint8_t) tone) != end;
}
} // namespace

PatternGrid::PatternGrid()
{
    // Opaque means that nothing behind is drawn, so paint has to fill the whole area, as its
    // fillAll does.
    setOpaque (true);
    setTooltip ("Click a bar to switch its step between a hit and a rest; drag up or down over the bars to set how loud "
                "each step is. Below, click the chord tones a step plays (1 the lowest) or ALL for the whole chord. "
                "Click a step's number to edit the rest of it below the grid.");
}

juce::Rectangle<int> PatternGrid::columnArea (int step)
{
    return { gutter + step * pitch, 0, pitch, height };
}

juce::Rectangle<int> PatternGrid::numberArea (int step)
{
    return cellOf (columnArea (step), numberTop, numberHeight);
}

juce::Rectangle<int> PatternGrid::barArea (int step)
{
    return cellOf (columnArea (step), barTop, barHeight);
}

juce::Rectangle<int> PatternGrid::noteArea (int step, int row)
{
    // Row 0 is ALL at the foot; the tones count upwards from it. With 8 rows, row 8 lies at y 128
    // and row 1 at 128 + 7 * 12 = 212.
    return row == 0 ? cellOf (columnArea (step), allTop, allHeight)
                    : cellOf (columnArea (step), notesTop + (noteRows - row) * noteRowPitch, noteHeight);
}

int PatternGrid::yOfVelocity (int velocity)
{
    // The bar's face inside its outline: 0 at its foot, velocityTop at its head.
    const auto face = barArea (0).reduced (2);
    // The face runs from y 34 to 118, 84 pixels high, so velocityTop gives 118 - 84 = 34 and half
    // of it 76. Column 0 serves for every step, since the height does not depend on the column.
    return face.getBottom() - juce::roundToInt ((float) velocity * (float) face.getHeight() / (float) velocityTop);
}

int PatternGrid::velocityAtY (int y)
{
    const auto face = barArea (0).reduced (2);
    // The inverse of yOfVelocity, held in range: a pointer above the bar gives velocityTop, one
    // below its foot the minimum.
    return juce::jlimit (PatternStep::minVelocity, velocityTop, juce::roundToInt ((float) (face.getBottom() - y) * (float) velocityTop / (float) face.getHeight()));
}

void PatternGrid::show (const Pattern& pattern)
{
    // This early return makes it harmless for the owner to show the grid the very pattern it has
    // just reported.
    if (pattern == shown)
        return;

    shown = pattern;
    repaint();
}

void PatternGrid::select (int step)
{
    // Steps past the pattern's length are accepted here; keeping the selection within the length
    // is up to the caller. A step outside the grid is ignored, and onSelect is not called.
    if (step >= 0 && step < Pattern::maxSteps)
        moveMark (*this, selected, step, columnArea);
}

void PatternGrid::light (int step)
{
    // Any number outside the grid becomes -1, which matches no column, so no step is lit.
    moveMark (*this, lit, step >= 0 && step < Pattern::maxSteps ? step : -1, columnArea);
}

int PatternGrid::stepAt (int x) const
{
    // Tested before the division, which rounds towards zero: a pointer one pixel left of the first
    // column would otherwise count as step 0.
    if (x < gutter)
        return -1;

    const auto step = (x - gutter) / pitch;
    // Columns past the length are drawn but give -1, so a press there does nothing.
    return step < shown.stepCount() ? step : -1;
}

void PatternGrid::choose (int step)
{
    if (step == selected)
        return;

    // The selection moves before the callback, so that a listener asking for selectedStep() gets
    // the new one.
    select (step);
    if (onSelect)
        onSelect (step);
}

void PatternGrid::change (int step, const std::function<void (PatternStep&)>& edit)
{
    // Selecting comes first, so the listener is already on this step when onEdit brings its new
    // values. The step has to be a valid index; callers take it from stepAt or limit it to the
    // length.
    choose (step);

    auto edited = shown;
    edit (edited.steps[(size_t) step]);
    // A drag calls this for every mouse move; moves that leave kind and velocity as they were end
    // here, without a repaint or a callback.
    if (edited == shown)
        return;

    show (edited);
    if (onEdit)
        onEdit (shown);
}

void PatternGrid::mouseDown (const juce::MouseEvent& event)
{
    // Cleared first, so that a press on a number, a tone or an empty spot leaves nothing for
    // mouseDrag and mouseUp to act on.
    press = Press::none;
    const auto step = stepAt (event.x);
    if (step < 0)
        return;

    if (event.y < marksTop)
    {
        choose (step);
        return;
    }

    // Takes in the marks above the bar and ends at y 124, a little below its foot at 120. Nothing
    // is edited yet, because the press may still become a drag.
    if (event.y < notesTop - 4)
    {
        press = Press::bar;
        pressedStep = step;
        choose (step);
        return;
    }

    for (int row = 0; row <= noteRows; ++row)
    {
        // Cells are 10 high at a pitch of 12; one pixel more above and below closes the gaps
        // between the tone rows, so that a press there still finds a tone.
        if (! noteArea (step, row).expanded (0, 1).contains (event.getPosition()))
            continue;

        change (step, [row] (PatternStep& edited)
        {
            // Picking tones on a rest or a tie makes it a hit, since those kinds play no notes of
            // their own.
            edited.kind = PatternStep::Kind::hit;
            auto* const begin = edited.notes.data();
            auto* const end = begin + std::clamp (edited.count, 0, PatternStep::maxNotes);
            if (row == 0)
            {
                // No tones listed means the whole chord. The unused entries go back to 0, as they
                // do when a tone is taken out.
                std::fill (begin, end, (uint8_t) 0);
                edited.count = 0;
            }
            else if (auto* const found = std::find (begin, end, (uint8_t) row); found != end)
            {
                // Taken out, the tones after it move up; the last tone out plays the whole chord.
                std::move (found + 1, end, found);
                *(end - 1) = 0;
                // For example, 1, 3, 5 without the 3 first becomes 1, 5, 5, then 1, 5, 0 with a
                // count of 2.
                --edited.count;
            }
            else if (edited.count < PatternStep::maxNotes)
            {
                // Tones are kept in the order they were clicked, not sorted. With the list full, a
                // further tone is not added.
                edited.notes[(size_t) edited.count++] = (uint8_t) row;
            }
        });
        return;
    }
}

void PatternGrid::mouseDrag (const juce::MouseEvent& event)
{
    // Once past the threshold the press stays a velocity stroke, even if the pointer comes back to
    // where it began, so its release no longer toggles the step.
    if (press == Press::bar && event.getDistanceFromDragStart() > dragThreshold)
        press = Press::velocity;
    if (press != Press::velocity)
        return;

    // The steps the pointer passes, within the pattern's length, each at the height it is at.
    const auto step = juce::jlimit (0, shown.stepCount() - 1, (event.x - gutter) / pitch);
    const auto velocity = velocityAtY (event.y);
    // Drawing a velocity over a rest or a tie turns it into a hit, so the bar drawn is one that
    // plays.
    change (step, [velocity] (PatternStep& edited)
    {
        edited.kind = PatternStep::Kind::hit;
        edited.velocity = velocity;
    });
}

void PatternGrid::mouseUp (const juce::MouseEvent&)
{
    // The step pressed is toggled, not the one under the pointer at release. A hit or a tie
    // becomes a rest and a rest a hit; velocity and tones stay as they were.
    if (press == Press::bar)
        change (pressedStep, [] (PatternStep& edited)
        {
            edited.kind = edited.kind == PatternStep::Kind::rest ? PatternStep::Kind::hit : PatternStep::Kind::rest;
        });

    press = Press::none;
}

int PatternGrid::velocityTiedFrom (int step) const
{
    const auto length = shown.stepCount();
    for (int back = 1; back < length; ++back)
    {
        // Adding length before the remainder wraps to the pattern's end without going negative: in
        // 8 steps, one back from step 0 is (0 - 1 + 8) % 8 = 7. Ties are passed over, a rest ends
        // the search.
        const auto& before = shown.steps[(size_t) ((step - back + length) % length)];
        if (before.kind == PatternStep::Kind::hit)
            return before.velocity;
        if (before.kind == PatternStep::Kind::rest)
            break;
    }
    // After a rest, or in a pattern of nothing but ties, there is no hit to follow, so the tie is
    // drawn at the line for the velocity as played.
    return 100;
}

void PatternGrid::paint (juce::Graphics& g)
{
    g.fillAll (paperColour);
    drawGutter (g);

    // All columns are drawn, those past the length faded. The clip test keeps a repaint of one
    // column, as when the light moves on, from drawing the rest.
    for (int step = 0; step < Pattern::maxSteps; ++step)
        if (g.clipRegionIntersects (columnArea (step)))
            drawColumn (g, step);
}

void PatternGrid::drawGutter (juce::Graphics& g) const
{
    const auto right = juce::Justification::centredRight;
    const auto label = [&g, right] (const juce::String& text, int top, int rowHeight)
    {
        g.drawText (text, 0, top, gutter - 8, rowHeight, right, false);
    };

    g.setColour (mutedColour);
    g.setFont (font (9.0f, true));
    label ("STEP", numberTop, numberHeight);
    label ("VEL", barTop, barHeight);
    for (int row = 1; row <= noteRows; ++row)
        label (juce::String (row), noteArea (0, row).getY(), noteHeight);
    label ("ALL", allTop, allHeight);
}

void PatternGrid::drawColumn (juce::Graphics& g, int step) const
{
    const auto column = columnArea (step);
    const auto fade = step < shown.stepCount() ? 1.0f : pastLength;
    // With steps of a quarter beat, step index 4 is at beat 1 and has its number in ink; index 16
    // is at beat 4, and 4 / 4 = 1 is whole, so a bar line goes before it.
    const auto beats = (double) step * Pattern::beatsOf (shown.rate);

    // A line where a bar of four beats begins.
    if (step > 0 && isOnBeat (beats) && isOnBeat (beats / beatsInABar))
    {
        g.setColour (lineColour.darker (0.25f));
        g.fillRect (column.getX(), barTop, 1, height - barTop);
    }

    // The number: selected on deep, playing on lime.
    const auto number = numberArea (step).toFloat();
    const auto isLit = step == lit;
    if (isLit || step == selected)
    {
        g.setColour ((isLit ? limeColour : deepColour).withMultipliedAlpha (fade));
        g.fillRoundedRectangle (number, 4.0f);
    }
    // The light wins over the selection, for the fill and the text alike: paper would be hard to
    // read on lime.
    g.setColour ((step == selected && ! isLit ? paperColour : (isOnBeat (beats) || isLit ? inkColour : mutedColour)).withMultipliedAlpha (fade));
    g.setFont (font (9.5f, true));
    g.drawText (juce::String (step + 1), number, juce::Justification::centred, false);

    drawBar (g, step, fade);
    drawNotes (g, step, fade);
}

void PatternGrid::drawBar (juce::Graphics& g, int step, float fade) const
{
    const auto& shownStep = shown.steps[(size_t) step];
    const auto cell = barArea (step).toFloat();
    const auto isLit = step == lit;

    g.setColour ((isLit ? limeColour : surfaceColour).withMultipliedAlpha (fade));
    g.fillRoundedRectangle (cell, 3.0f);
    g.setColour ((step == selected ? deepColour : lineColour).withMultipliedAlpha (fade));
    g.drawRoundedRectangle (cell.reduced (0.5f), 3.0f, step == selected ? 1.5f : 1.0f);

    const auto face = barArea (step).reduced (2).toFloat();
    // Clamped, so that a velocity out of range still draws inside the face.
    const auto yOf = [] (int velocity) { return (float) yOfVelocity (std::clamp (velocity, PatternStep::minVelocity, velocityTop)); };

    // 100 % of the velocity played.
    g.setColour (lineColour.withMultipliedAlpha (fade));
    // Drawn before the bar, so that a bar louder than 100 % covers the line.
    g.fillRect (face.getX(), yOf (100), face.getWidth(), 1.0f);

    const auto gate = (float) shownStep.gateShare();
    if (shownStep.kind == PatternStep::Kind::rest)
    {
        g.setColour (mutedColour.withMultipliedAlpha (0.6f * fade));
        g.fillRect (face.getCentreX() - 4.0f, face.getBottom() - 3.0f, 8.0f, 1.5f);
        // Rests and ties return before the marks, because octave and strum count for hits alone.
        return;
    }

    if (shownStep.kind == PatternStep::Kind::tie)
    {
        // From the column's left edge, so that it meets the bar before it.
        const auto top = yOf (velocityTiedFrom (step));
        const auto left = (float) columnArea (step).getX();
        g.setColour (deepColour.withMultipliedAlpha (0.4f * fade));
        // The face starts 5 pixels into the column (gap 3, inset 2); the tie adds these to the
        // gate's share of the face width.
        g.fillRect (juce::Rectangle<float> (left, top, face.getX() - left + gate * face.getWidth(), face.getBottom() - top));
        return;
    }

    // The repeats side by side, each as long as the gate's share of its own length.
    const auto repeats = std::clamp (shownStep.ratchet, PatternStep::minRatchet, PatternStep::maxRatchet);
    const auto share = face.getWidth() / (float) repeats;
    const auto top = yOf (shownStep.velocity);
    g.setColour (deepColour.withMultipliedAlpha (fade));
    for (int i = 0; i < repeats; ++i)
    {
        // On a face 24 wide, three repeats at a gate of 0.5 start 8 apart and are 0.5 * 8 - 1 = 3
        // wide. The pixel taken off keeps repeats apart at a full gate, and the minimum of 2 keeps
        // a short one visible.
        const auto barWidth = std::max (2.0f, gate * share - (repeats > 1 ? 1.0f : 0.0f));
        g.fillRoundedRectangle (face.getX() + (float) i * share, top, barWidth, std::max (2.0f, face.getBottom() - top), 1.5f);
    }

    // The octave move at the left above the bar, the strum's direction at the right.
    const auto marks = cellOf (columnArea (step), marksTop, marksHeight).toFloat();
    g.setColour (inkColour.withMultipliedAlpha (fade));
    if (const auto octave = std::clamp (shownStep.octave, PatternStep::minOctave, PatternStep::maxOctave); octave != 0)
    {
        g.setFont (font (9.0f, true));
        g.drawText (octaveText (octave),
                    marks.withWidth (16.0f), juce::Justification::centredLeft, false);
    }
    if (shownStep.strum != PatternStep::Strum::none)
    {
        // Up from the lowest note, down from the highest.
        const auto up = shownStep.strum == PatternStep::Strum::up;
        const auto x = marks.getRight() - 5.0f;
        const auto y = marks.getCentreY();
        juce::Path arrow;
        // y grows downwards, so the arrow for up has its base at y + 2.5 and its tip at y - 3.
        arrow.addTriangle (x - 3.5f, up ? y + 2.5f : y - 2.5f, x + 3.5f, up ? y + 2.5f : y - 2.5f, x, up ? y - 3.0f : y + 3.0f);
        g.fillPath (arrow);
    }
}

void PatternGrid::drawNotes (juce::Graphics& g, int step, float fade) const
{
    const auto& shownStep = shown.steps[(size_t) step];
    // The two factors multiply: a rest past the length shows its tones at 0.35 * 0.32, about 0.11.
    const auto played = shownStep.kind == PatternStep::Kind::hit ? fade : fade * notPlayed;
    const auto wholeChord = shownStep.count <= 0;

    for (int row = 0; row <= noteRows; ++row)
    {
        const auto cell = noteArea (step, row).toFloat();
        const auto on = row == 0 ? wholeChord : hasTone (shownStep, row);
        g.setColour ((on ? deepColour : surfaceColour).withMultipliedAlpha (on ? played : fade));
        g.fillRoundedRectangle (cell, 2.5f);
        if (! on)
        {
            g.setColour (lineColour.withMultipliedAlpha (fade));
            g.drawRoundedRectangle (cell.reduced (0.5f), 2.5f, 1.0f);
        }
    }

    // Tones above 8 have no row: a mark on top of the highest says they are there.
    const auto count = std::clamp (shownStep.count, 0, PatternStep::maxNotes);
    if (std::any_of (shownStep.notes.begin(), shownStep.notes.begin() + count, [] (uint8_t tone) { return tone > noteRows; }))
    {
        const auto top = noteArea (step, noteRows).toFloat();
        juce::Path mark;
        // The mark takes the free strip between the bars and the top row, from y 124.5 to 127.5
        // with the row at 128.
        mark.addTriangle (top.getCentreX() - 3.0f, top.getY() - 0.5f, top.getCentreX() + 3.0f, top.getY() - 0.5f, top.getCentreX(), top.getY() - 3.5f);
        g.setColour (deepColour.withMultipliedAlpha (played));
        g.fillPath (mark);
    }
}
} // namespace nuvel::editor
