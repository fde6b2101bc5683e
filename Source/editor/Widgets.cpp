#include "editor/Widgets.h"

#include "editor/LookAndFeel.h"

#include <array>

namespace nuvel::editor
{
ButtonRow::ButtonRow (const juce::String& prefix, const juce::StringArray& items, bool dark)
{
    for (int i = 0; i < items.size(); ++i)
    {
        auto button = std::make_unique<juce::TextButton> (items[i]);
        button->setName (prefix + " " + items[i]);
        button->setTooltip (items[i]);
        button->getProperties().set (darkProperty, dark);
        // The toggle state only mirrors the choice, so a click on the lit button keeps it lit.
        button->setClickingTogglesState (false);
        button->onClick = [this, i]
        {
            if (onChoose)
                onChoose (i);
        };
        addAndMakeVisible (*button);
        buttons.push_back (std::move (button));
    }
}

void ButtonRow::select (int index)
{
    for (size_t j = 0; j < buttons.size(); ++j)
        buttons[j]->setToggleState ((int) j == index, juce::dontSendNotification);
}

void ButtonRow::setButtonTooltip (int index, const juce::String& tooltip)
{
    buttons[(size_t) index]->setTooltip (tooltip);
}

void ButtonRow::setTooltip (const juce::String& tooltip)
{
    for (size_t i = 0; i < buttons.size(); ++i)
        setButtonTooltip ((int) i, tooltip);
}

void ButtonRow::resized()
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

ChoiceStrip::ChoiceStrip (juce::AudioProcessorValueTreeState& state, const char* id, const juce::StringArray& items, bool dark)
    : ButtonRow (id, items, dark)
{
    onChoose = [this] (int index) { attachment->setValueAsCompleteGesture ((float) index); };
    attachment = std::make_unique<juce::ParameterAttachment> (*state.getParameter (id), [this] (float value) { select (juce::roundToInt (value)); });
    attachment->sendInitialUpdate();
}

namespace
{
juce::StringArray withPattern (juce::StringArray items)
{
    items.add ("PATTERN");
    return items;
}
} // namespace

MotionStrip::MotionStrip (juce::AudioProcessorValueTreeState& state, const juce::StringArray& modeItems)
    : ButtonRow ("mode", withPattern (modeItems), false),
      modeCount (modeItems.size())
{
    // Each callback keeps the value it is given: the other parameter may not have told its own yet.
    modeAttachment = std::make_unique<juce::ParameterAttachment> (*state.getParameter ("mode"), [this] (float value)
    {
        mode = juce::roundToInt (value);
        showCurrent();
    });
    patternAttachment = std::make_unique<juce::ParameterAttachment> (*state.getParameter ("pattern"), [this] (float value)
    {
        patternOn = value > 0.5f;
        showCurrent();
    });

    onChoose = [this] (int index)
    {
        if (index == modeCount)
        {
            patternAttachment->setValueAsCompleteGesture (1.0f);
            return;
        }

        modeAttachment->setValueAsCompleteGesture ((float) index);
        if (patternOn)
            patternAttachment->setValueAsCompleteGesture (0.0f);
    };

    modeAttachment->sendInitialUpdate();
    patternAttachment->sendInitialUpdate();
}

void MotionStrip::showCurrent()
{
    select (patternOn ? modeCount : mode);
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

void setUsed (juce::Component& control, bool used)
{
    control.setEnabled (used);
    control.setAlpha (used ? 1.0f : 0.4f);
}

bool TimedNotice::set (const juce::String& text, bool lasting)
{
    ticksLeft = text.isEmpty() || lasting ? 0 : ticksShown;
    if (text == shown)
        return false;

    shown = text;
    return true;
}

bool TimedNotice::tick()
{
    if (ticksLeft == 0 || --ticksLeft > 0)
        return false;

    shown = {};
    return true;
}

void setAsCompleteGesture (juce::AudioProcessorValueTreeState& state, const char* id, float realValue)
{
    auto* parameter = state.getParameter (id);
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
    parameter->endChangeGesture();
}

void moveMark (juce::Component& owner, int& mark, int to, juce::Rectangle<int> (*areaOf) (int))
{
    if (to == mark)
        return;

    if (mark >= 0)
        owner.repaint (areaOf (mark));
    mark = to;
    if (mark >= 0)
        owner.repaint (areaOf (mark));
}
} // namespace nuvel::editor
