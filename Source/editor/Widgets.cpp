#include "editor/Widgets.h"

#include "editor/LookAndFeel.h"

#include <array>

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

namespace
{
// The key mode a scale other than the key mode's own is filed under, by its third, so that a host
// showing only the key mode reads major or minor as the scale sounds: Dorian, Phrygian, Lydian,
// Mixolydian, Locrian, harmonic minor, melodic minor.
constexpr int majorKeyMode = 1, minorKeyMode = 2;
constexpr std::array<int, 7> keyModeOfScale { minorKeyMode, minorKeyMode, majorKeyMode, majorKeyMode,
                                              minorKeyMode, minorKeyMode, minorKeyMode };
} // namespace

KeyModeMenu::KeyModeMenu (juce::AudioProcessorValueTreeState& state, const juce::StringArray& keyModeItems, const juce::StringArray& scaleItems)
    : keyMode (*state.getParameter ("keyMode")), scale (*state.getParameter ("scale"))
{
    setName ("keyMode");
    addItemList (keyModeItems, 1);
    for (int i = 1; i < scaleItems.size(); ++i)
        addItem (scaleItems[i], keyModeItems.size() + i);

    keyModeAttachment = std::make_unique<juce::ParameterAttachment> (keyMode, [this] (float) { showCurrent(); });
    scaleAttachment = std::make_unique<juce::ParameterAttachment> (scale, [this] (float) { showCurrent(); });

    // An item writes both: a key mode with the scale it files under, or a key mode of its own.
    onChange = [this, keyModes = keyModeItems.size()]
    {
        const auto item = getSelectedItemIndex();
        const auto scaleIndex = item < keyModes ? 0 : item - keyModes + 1;
        const auto mode = item < keyModes ? item : keyModeOfScale[(size_t) scaleIndex - 1];
        scaleAttachment->setValueAsCompleteGesture ((float) scaleIndex);
        keyModeAttachment->setValueAsCompleteGesture ((float) mode);
    };

    showCurrent();
}

void KeyModeMenu::showCurrent()
{
    // Chromatic whatever the scale; in a key, the scale when it is not the key mode's own.
    const auto mode = juce::roundToInt (keyMode.convertFrom0to1 (keyMode.getValue()));
    const auto scaleIndex = juce::roundToInt (scale.convertFrom0to1 (scale.getValue()));
    const auto keyModes = getNumItems() - (int) keyModeOfScale.size();
    setSelectedItemIndex (mode == 0 || scaleIndex == 0 ? mode : keyModes + scaleIndex - 1, juce::dontSendNotification);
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
