#pragma once

// ClipRoll draws a clip as a small piano roll: each note a bar from its start to its end, the
// chord notes by pitch above a lane of their own for the bass, each new chord's name where it
// begins, a faint line behind the notes at every bar, and the clip's length in bars. A name is
// never cut: where it does not fit whole before the next chord it is drawn smaller, down to a
// size still read with ease, or left out. With no clip to show it says why instead, and it can
// show a notice in place of the notes (what became of a save), which a click puts away.

#include "performer/Takes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace nuvel::editor
{
class ClipRoll : public juce::Component
{
public:
    /** A clip's length in whole bars of its time signature, at least 1. */
    static int barsOf (const nuvel::Clip& clip);

    void show (const nuvel::Clip& clip);
    /** Nothing to show; empty tells why. */
    void showNothing (const juce::String& empty);
    /** Shown in place of the notes until it is set empty. */
    void setNotice (const juce::String& notice);

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& event) override;

    /** The notice shown was clicked. */
    std::function<void()> onNoticeClicked;

    /** A chord's name as it is drawn: whole, in the bold type at a size. */
    struct ShownName
    {
        juce::String name;
        juce::Rectangle<float> area;
        float size;
    };

    /** The chords' names drawn at the roll's size now, left to right. */
    std::vector<ShownName> shownNames() const;

    /** The smallest type a name is drawn in. */
    static constexpr float smallestNameSize = 7.5f;

private:
    struct Note
    {
        int64_t start, end;
        int key;
        bool bass;
    };

    struct Label
    {
        int64_t tick;
        juce::String name;
    };

    /** Where the length in bars, the names and the notes go, as the roll is sized now. */
    struct Layout
    {
        juce::Rectangle<int> caption;
        juce::Rectangle<float> names, notes;
    };

    Layout layout() const;
    /** Where a tick of the clip lies across an area that shows all its bars. */
    float xOf (juce::Rectangle<float> area, int64_t tick) const;
    void drawNotes (juce::Graphics& g, juce::Rectangle<float> area) const;

    std::vector<Note> notes;
    std::vector<Label> labels;
    int64_t barTicks = 1;
    int bars = 0;
    juce::String emptyText, noticeText;
};
} // namespace nuvel::editor
