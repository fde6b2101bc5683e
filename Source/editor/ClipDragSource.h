#pragma once

// Places the user drags a MIDI clip out of, into a DAW or a file manager. When a drag begins, the
// clip of that moment is written into the clip folder and the file goes with the drag:
// - ClipDragSource is laid over something drawn elsewhere (the chord display's chord) and draws
//   only a small grip, while there is something to drag;
// - DragHandle draws itself as the take strip's "DRAG MIDI" grip, dimmed while there is nothing
//   to drag.

#include "editor/ClipFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace nuvel::editor
{
class ClipDragSource : public juce::Component,
                       public juce::SettableTooltipClient
{
public:
    /** clipToDrag gives the clip, and the title of its file, when a drag begins. */
    ClipDragSource (ClipFiles& files, std::function<TitledClip()> clipToDrag);

    /** Whether there is something to drag; the cursor (and a handle's look) follow it. */
    void setAvailable (bool available);
    bool isAvailable() const noexcept { return available; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;

    /** Called when a clip with notes could not be written, so nothing was dragged. */
    std::function<void()> onWriteFailed;

private:
    ClipFiles& files;
    const std::function<TitledClip()> clipToDrag;
    bool available = false;
    bool dragStarted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClipDragSource)
};

class DragHandle : public ClipDragSource
{
public:
    using ClipDragSource::ClipDragSource;

    void paint (juce::Graphics& g) override;
};
} // namespace nuvel::editor
