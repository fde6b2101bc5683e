#pragma once

// Stepper is a whole number within a range, shown between a minus and a plus button that step it
// (held down, they repeat): the pattern editor's settings that want no text field, a pattern's
// length and swing and a step's velocity, octave and gate. A value off the step's grid moves to
// the grid's next point (33 stepped up by 5 is 35, stepped down 30). The owner gives the text of
// a value and hears of every change a button makes; a value it sets is shown without a call.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace nuvel::editor
{
class Stepper : public juce::Component,
                public juce::SettableTooltipClient
{
public:
    /** The buttons are named name followed by " -" and " +". */
    Stepper (const juce::String& name, int minimum, int maximum, int step, std::function<juce::String (int)> textOfValue);

    /** Shows a value, kept within the range; no call to onChange. */
    void setValue (int newValue);
    int getValue() const noexcept { return value; }

    /** A button changed the value to this. */
    std::function<void (int)> onChange;

    /** The tooltip of the value and of both buttons. */
    void setTooltip (const juce::String& tooltip);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void stepBy (int direction);
    juce::Rectangle<int> valueArea() const;

    const int minimum, maximum, step;
    const std::function<juce::String (int)> textOf;
    int value;
    juce::TextButton down, up;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Stepper)
};
} // namespace nuvel::editor
