#pragma once

// PopOver shows one panel at a time in a call-out box that points at the button that opened it.
// A click outside the box or Escape closes it, and closing deletes the panel. Unlike a box left
// to itself, it belongs to the editor: closing the editor deletes an open box and its panel at
// once, so a panel never outlives the processor whose parameters and controller map it uses.
// While a panel is open its owner may let what the panel covers rest: coveredArea says where it
// lies, onClose when it has gone.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace nuvel::editor
{
class PopOver
{
public:
    PopOver() = default;
    ~PopOver();

    /** Closes any open panel, then shows this one pointing at targetArea, given in parent's coordinates. */
    void show (std::unique_ptr<juce::Component> panel, juce::Rectangle<int> targetArea, juce::Component& parent);
    void close();

    /** The area of the parent that the open panel hides whole; empty while none is open. */
    juce::Rectangle<int> coveredArea() const;

    /** The open panel, or none. */
    juce::Component* panel() const noexcept { return content.get(); }

    /** Called when an open panel closes, however it closes. */
    std::function<void()> onClose;

private:
    std::unique_ptr<juce::Component> content;
    std::unique_ptr<juce::CallOutBox> callOut;

    JUCE_DECLARE_NON_COPYABLE (PopOver)
};
} // namespace nuvel::editor
