/*
 * Keeps a whole number within its range and steps it with two buttons. A click runs stepBy, which
 * finds the next grid point and hands it to setValue to be clamped and repainted; onChange follows
 * only if the value really moved. The owner's own setValue calls stop short of onChange, so an
 * owner may set a value from its handler without a loop.
 */
#include "editor/Stepper.h"

#include "editor/Style.h"
#include "editor/Texts.h"

namespace nuvel::editor
{
namespace
{
// Held down, a button steps again after this long, then at this pace.
constexpr int firstRepeatMilliseconds = 400;
constexpr int repeatMilliseconds = 70;
constexpr int buttonInset = 3;
} // namespace

Stepper::Stepper (const juce::String& name, int lowest, int highest, int stepSize, std::function<juce::String (int)> textOfValue)
    : minimum (lowest),
      maximum (highest),
      step (stepSize),
      textOf (std::move (textOfValue)),
      value (lowest),
      down (minusSign()),
      up ("+")
{
    setName (name);
    for (auto* button : { &down, &up })
    {
        button->setRepeatSpeed (firstRepeatMilliseconds, repeatMilliseconds);
        addAndMakeVisible (*button);
    }
    down.setName (name + " -");
    up.setName (name + " +");
    down.onClick = [this] { stepBy (-1); };
    up.onClick = [this] { stepBy (1); };
}

void Stepper::setValue (int newValue)
{
    newValue = juce::jlimit (minimum, maximum, newValue);
    if (newValue == value)
        return;

    value = newValue;
    repaint (valueArea());
}

void Stepper::stepBy (int direction)
{
    // To the next point of the step's grid in that direction, from a value on it or between two.
    const auto below = value - ((value % step) + step) % step;
    // The grid is the multiples of step, counted from zero and not from minimum, so step must not
    // be zero. The double remainder keeps below at or under a negative value: -7 with step 5 gives
    // -10, so up leads to -5 and down to -10.
    const auto next = direction > 0 ? below + step : (below == value ? value - step : below);
    const auto before = value;
    setValue (next);

    // At an end of the range the clamp gives the old value back, and a held button then reports
    // nothing.
    if (value != before && onChange)
        onChange (value);
}

void Stepper::setTooltip (const juce::String& tooltip)
{
    juce::SettableTooltipClient::setTooltip (tooltip);
    down.setTooltip (tooltip);
    up.setTooltip (tooltip);
}

juce::Rectangle<int> Stepper::valueArea() const
{
    return getLocalBounds().reduced (getHeight(), 0);
}

void Stepper::paint (juce::Graphics& g)
{
    drawFieldFace (g, getLocalBounds());

    g.setColour (inkColour);
    g.setFont (font (13.0f, true));
    g.drawFittedText (textOf (value), valueArea(), juce::Justification::centred, 1);
}

void Stepper::resized()
{
    // At height 30 each button is 24 wide and ends 27 from its edge, inside the 30 that valueArea
    // trims there.
    const auto side = getHeight() - 2 * buttonInset;
    down.setBounds (buttonInset, buttonInset, side, side);
    up.setBounds (getWidth() - buttonInset - side, buttonInset, side, side);
}
} // namespace nuvel::editor
