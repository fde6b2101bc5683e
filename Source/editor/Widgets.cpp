#include "editor/Widgets.h"

#include "editor/LookAndFeel.h"

namespace nuvel::editor
{
ChoiceStrip::ChoiceStrip (juce::AudioProcessorValueTreeState& state, const char* id, const juce::StringArray& items, bool dark)
{
    for (int i = 0; i < items.size(); ++i)
    {
        auto button = std::make_unique<juce::TextButton> (items[i]);
        button->setName (juce::String (id) + " " + items[i]);
        button->setTooltip (items[i]);
        button->getProperties().set (darkProperty, dark);
        // The toggle state only mirrors the parameter, so a click on the lit button keeps it lit.
        button->setClickingTogglesState (false);
        button->onClick = [this, i] { attachment->setValueAsCompleteGesture ((float) i); };
        addAndMakeVisible (*button);
        buttons.push_back (std::move (button));
    }

    attachment = std::make_unique<juce::ParameterAttachment> (*state.getParameter (id), [this] (float value)
    {
        for (size_t j = 0; j < buttons.size(); ++j)
            buttons[j]->setToggleState (juce::roundToInt (value) == (int) j, juce::dontSendNotification);
    });
    attachment->sendInitialUpdate();
}

void ChoiceStrip::resized()
{
    // Equal buttons with 5-pixel gaps and both edges flush; the division comes last so the
    // rounding is spread over the buttons.
    const auto count = (int) buttons.size();
    const auto span = getWidth() + 5;

    for (int i = 0; i < count; ++i)
    {
        const auto left = span * i / count;
        const auto right = span * (i + 1) / count;
        buttons[(size_t) i]->setBounds (left, 0, right - left - 5, getHeight());
    }
}

ParameterMenu::ParameterMenu (juce::AudioProcessorValueTreeState& state, const char* id, const juce::StringArray& items, float offset)
{
    setName (id);
    addItemList (items, 1);

    attachment = std::make_unique<juce::ParameterAttachment> (*state.getParameter (id), [this, offset] (float value)
    {
        setSelectedItemIndex (juce::roundToInt (value - offset), juce::dontSendNotification);
    });
    onChange = [this, offset] { attachment->setValueAsCompleteGesture (offset + (float) getSelectedItemIndex()); };
    attachment->sendInitialUpdate();
}

ParameterSwitch::ParameterSwitch (juce::AudioProcessorValueTreeState& state, const char* id, const juce::String& label)
    : juce::ToggleButton (label), attachment (state, id, *this)
{
    setName (id);
}

void Canvas::paint (juce::Graphics& g)
{
    if (onPaint)
        onPaint (g);
}

void setAsCompleteGesture (juce::AudioProcessorValueTreeState& state, const char* id, float realValue)
{
    auto* parameter = state.getParameter (id);
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
    parameter->endChangeGesture();
}
} // namespace nuvel::editor
