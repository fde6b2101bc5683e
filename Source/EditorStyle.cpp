/*
 * Supplies text in the controller font and insets rectangles without letting a size go negative.
 */
#include "EditorStyle.h"

#include "instruments/ControllerFont.h"

namespace nuvel::editor
{
juce::Font font (float size, bool bold)
{
    return instruments::ui::controllerFont (size, bold);
}

// A 10 wide area inset by 6 gets width 0, not -2, while its left edge still moves by 6.
juce::Rectangle<float> insetClamped (juce::Rectangle<float> area, float amount)
{
    return { area.getX() + amount, area.getY() + amount,
             juce::jmax (0.0f, area.getWidth() - 2.0f * amount), juce::jmax (0.0f, area.getHeight() - 2.0f * amount) };
}

juce::Rectangle<int> insetClamped (juce::Rectangle<int> area, int amount)
{
    return { area.getX() + amount, area.getY() + amount,
             juce::jmax (0, area.getWidth() - 2 * amount), juce::jmax (0, area.getHeight() - 2 * amount) };
}
} // namespace nuvel::editor
