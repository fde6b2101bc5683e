#include "editor/ClipRoll.h"

#include "editor/Style.h"

#include <algorithm>
#include <array>

namespace nuvel::editor
{
namespace
{
// At least an octave high, so that a single chord does not fill the roll from edge to edge.
constexpr int fewestRows = 12;
// A roll this tall puts the length above the notes; a lower one, beside them.
constexpr int stackedHeight = 60;
constexpr int captionWidth = 50;
constexpr float labelHeight = 10.0f;
constexpr float largestNameSize = 8.5f;
constexpr float nameSizeStep = 0.5f;
// Between a name and where the next chord begins.
constexpr float nameGap = 2.0f;
// A note is drawn at least this thick, so that a chord reads in a low roll too; neighbours a
// semitone apart may touch.
constexpr float thinnestNote = 2.5f;

int64_t ticksPerBarOf (const nuvel::Clip& clip)
{
    return (int64_t) nuvel::Clip::ticksPerQuarterNote * clip.numerator * 4 / std::max (1, clip.denominator);
}
} // namespace

int ClipRoll::barsOf (const nuvel::Clip& clip)
{
    const auto barTicks = ticksPerBarOf (clip);
    return (int) std::max<int64_t> (1, (clip.length + barTicks - 1) / barTicks);
}

void ClipRoll::show (const nuvel::Clip& clip)
{
    notes.clear();
    std::array<int64_t, 16 * 128> started;
    started.fill (-1);
    std::array<bool, 16 * 128> bass {};

    // A note ends at its note-off, or where the same key on the same channel starts again.
    for (const auto& event : clip.events)
    {
        if (event.status == 0)
            continue;

        const auto slot = (size_t) (event.status & 0x0f) * 128 + event.key;
        if (started[slot] >= 0)
            notes.push_back ({ started[slot], event.tick, event.key, bass[slot] });

        const auto isNoteOn = (event.status & 0xf0) == 0x90 && event.velocity > 0;
        started[slot] = isNoteOn ? event.tick : -1;
        bass[slot] = event.bass;
    }

    labels.clear();
    for (const auto& marker : clip.markers)
        labels.push_back ({ marker.tick, juce::String::fromUTF8 (marker.name.c_str()) });

    barTicks = ticksPerBarOf (clip);
    bars = barsOf (clip);
    repaint();
}

void ClipRoll::showNothing (const juce::String& empty)
{
    notes.clear();
    labels.clear();
    bars = 0;
    emptyText = empty;
    repaint();
}

void ClipRoll::setNotice (const juce::String& notice)
{
    if (notice != noticeText)
    {
        noticeText = notice;
        repaint();
    }
}

void ClipRoll::mouseUp (const juce::MouseEvent&)
{
    if (noticeText.isNotEmpty() && onNoticeClicked)
        onNoticeClicked();
}

ClipRoll::Layout ClipRoll::layout() const
{
    const auto stacked = getHeight() >= stackedHeight;
    auto inside = getLocalBounds().reduced (8, 5);
    Layout result;
    result.caption = stacked ? inside.removeFromTop (14) : inside.removeFromRight (captionWidth);

    if (! stacked)
        inside.removeFromRight (6);

    result.notes = inside.toFloat();
    if (! labels.empty())
        result.names = result.notes.removeFromTop (labelHeight);
    return result;
}

void ClipRoll::paint (juce::Graphics& g)
{
    drawFieldFace (g, getLocalBounds());

    const auto message = noticeText.isNotEmpty() ? noticeText : (notes.empty() ? emptyText : juce::String());
    if (message.isNotEmpty())
    {
        g.setColour (noticeText.isNotEmpty() ? inkColour : mutedColour);
        g.setFont (font (10.5f, noticeText.isNotEmpty()));
        g.drawFittedText (message, getLocalBounds().reduced (8, 5), juce::Justification::centredLeft, 2);
        return;
    }

    const auto areas = layout();
    g.setColour (mutedColour);
    g.setFont (font (9.0f, true));
    g.drawText (juce::String (bars) + (bars == 1 ? " BAR" : " BARS"), areas.caption, juce::Justification::centredRight, true);

    g.setColour (inkColour);
    for (const auto& shown : shownNames())
    {
        g.setFont (font (shown.size, true));
        g.drawText (shown.name, shown.area, juce::Justification::centredLeft, false);
    }

    drawNotes (g, areas.notes);
}

float ClipRoll::xOf (juce::Rectangle<float> area, int64_t tick) const
{
    const auto totalTicks = (double) std::max<int64_t> (1, barTicks * bars);
    return area.getX() + (float) ((double) tick / totalTicks) * area.getWidth();
}

std::vector<ClipRoll::ShownName> ClipRoll::shownNames() const
{
    // Each name from where its chord begins, whole, before the next chord begins: at the largest
    // size that fits, or left out where even the smallest would run into the next.
    const auto area = layout().names;
    std::vector<ShownName> shown;

    // Nothing while a message stands in for the notes.
    if (notes.empty() || noticeText.isNotEmpty())
        return shown;

    for (size_t i = 0; i < labels.size(); ++i)
    {
        const auto x = xOf (area, labels[i].tick);
        const auto nextX = i + 1 < labels.size() ? xOf (area, labels[i + 1].tick) : area.getRight();
        const auto room = nextX - x - nameGap;

        for (auto size = largestNameSize; size >= smallestNameSize; size -= nameSizeStep)
        {
            if (font (size, true).getStringWidthFloat (labels[i].name) <= room)
            {
                shown.push_back ({ labels[i].name, { x, area.getY(), room, area.getHeight() }, size });
                break;
            }
        }
    }

    return shown;
}

void ClipRoll::drawNotes (juce::Graphics& g, juce::Rectangle<float> area) const
{
    const auto xOf = [this, area] (int64_t tick) { return ClipRoll::xOf (area, tick); };

    // Behind the notes, so that a bar line never crosses one.
    g.setColour (lineColour.withAlpha (0.7f));
    for (int bar = 1; bar < bars && (float) bars <= area.getWidth() / 4.0f; ++bar)
        g.drawVerticalLine (juce::roundToInt (xOf (barTicks * bar)), area.getY(), area.getBottom());

    // The bass keeps a lane of its own below the chord notes.
    auto chordLane = area;
    const auto bassLane = chordLane.removeFromBottom (juce::jmax (3.0f, area.getHeight() * 0.18f));
    chordLane.removeFromBottom (2.0f);

    auto lowest = 127, highest = 0;
    for (const auto& note : notes)
    {
        if (! note.bass)
        {
            lowest = std::min (lowest, note.key);
            highest = std::max (highest, note.key);
        }
    }

    const auto rows = std::max (fewestRows, highest - lowest + 1);
    const auto rowHeight = chordLane.getHeight() / (float) rows;
    const auto bottomKey = lowest - (rows - (highest - lowest + 1)) / 2;

    for (const auto& note : notes)
    {
        const auto x = xOf (note.start);
        const auto width = juce::jmax (1.5f, xOf (note.end) - x - 0.5f);

        if (note.bass)
        {
            g.setColour (mutedColour);
            g.fillRect (x, bassLane.getY(), width, bassLane.getHeight());
            continue;
        }

        const auto height = juce::jmax (thinnestNote, rowHeight - 0.5f);
        const auto middle = chordLane.getBottom() - ((float) (note.key - bottomKey) + 0.5f) * rowHeight;
        g.setColour (deepColour);
        g.fillRect (x, juce::jlimit (chordLane.getY(), chordLane.getBottom() - height, middle - height * 0.5f), width, height);
    }
}
} // namespace nuvel::editor
