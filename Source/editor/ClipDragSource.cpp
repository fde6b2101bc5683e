#include "editor/ClipDragSource.h"

#include "editor/Style.h"

namespace nuvel::editor
{
namespace
{
// A press that moves less than this is a click, not a drag.
constexpr int dragThreshold = 4;

/** Two columns of three dots, the sign of something to drag, centred on a point. */
void drawGrip (juce::Graphics& g, juce::Point<float> centre)
{
    for (int column = 0; column < 2; ++column)
        for (int row = -1; row <= 1; ++row)
            g.fillEllipse (centre.x - 3.0f + 4.0f * (float) column, centre.y + 4.0f * (float) row - 1.0f, 2.0f, 2.0f);
}
} // namespace

ClipDragSource::ClipDragSource (ClipFiles& filesToWrite, std::function<TitledClip()> clip)
    : files (filesToWrite), clipToDrag (std::move (clip))
{
}

void ClipDragSource::paint (juce::Graphics& g)
{
    // Laid over a chord's name: a grip at its right end says it can be dragged.
    if (! isAvailable())
        return;

    g.setColour (limeColour.withAlpha (0.7f));
    drawGrip (g, { (float) getWidth() - 8.0f, (float) getHeight() * 0.5f });
}

void ClipDragSource::setAvailable (bool isNowAvailable)
{
    if (available == isNowAvailable)
        return;

    available = isNowAvailable;
    setMouseCursor (available ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void ClipDragSource::mouseDown (const juce::MouseEvent&)
{
    dragStarted = false;
}

void ClipDragSource::mouseDrag (const juce::MouseEvent& event)
{
    // One file per gesture, written when the drag begins, so it holds what was played until then.
    if (dragStarted || event.getDistanceFromDragStart() < dragThreshold)
        return;

    dragStarted = true;
    const auto titled = clipToDrag();
    if (! files.drag (titled, *this) && hasNotes (titled.clip) && onWriteFailed)
        onWriteFailed();
}

void DragHandle::paint (juce::Graphics& g)
{
    // Drawn as a lit button while there is a take, as an unlit one with muted text while not.
    const auto area = getLocalBounds().toFloat().reduced (0.6f);
    g.setColour (isAvailable() ? deepColour : surfaceColour);
    g.fillRoundedRectangle (area, 5.0f);
    g.setColour (isAvailable() ? deepColour : lineColour);
    g.drawRoundedRectangle (area, 5.0f, 1.0f);

    g.setColour (isAvailable() ? limeColour : lineColour);
    drawGrip (g, { 13.0f, area.getCentreY() });

    g.setColour (isAvailable() ? paperColour : mutedColour);
    g.setFont (font (11.5f, true));
    g.drawFittedText ("DRAG MIDI", getLocalBounds().withTrimmedLeft (20).reduced (3), juce::Justification::centred, 1);
}
} // namespace nuvel::editor
