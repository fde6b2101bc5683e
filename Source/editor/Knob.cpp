#include "editor/Knob.h"

#include "editor/Style.h"

namespace nuvel::editor
{
namespace
{
bool isSeconds (const juce::String& id) { return id == "attack" || id == "release"; }
bool isPlainNumber (const juce::String& id) { return id == "volume" || id == "tempo" || id == "strum"; }
} // namespace

juce::String knobValueText (const juce::String& parameterId, double value)
{
    if (isSeconds (parameterId))
        return value < 1.0 ? juce::String (juce::roundToInt (value * 1000.0)) + " ms" : juce::String (value, 2) + " s";
    if (parameterId == "volume")
        return juce::String (value, 1) + " dB";
    if (parameterId == "tempo")
        return juce::String (juce::roundToInt (value)) + " BPM";
    if (parameterId == "strum")
        return juce::String (juce::roundToInt (value)) + " ms";
    return juce::String (juce::roundToInt (value * 100.0)) + "%";
}

double knobValueFromText (const juce::String& parameterId, const juce::String& text)
{
    const auto number = text.getDoubleValue();

    if (isSeconds (parameterId))
        return text.containsIgnoreCase ("ms") ? number / 1000.0 : number;
    if (isPlainNumber (parameterId))
        return number;
    // Percent controls: a typed 50 means 0.5 with or without the sign.
    return number / 100.0;
}

Knob::Knob (juce::AudioProcessorValueTreeState& state, const char* id, const juce::String& labelText,
            const juce::String& tooltip, int knobNumber)
    : label (labelText), parameterId (id), number (knobNumber)
{
    // A 270-degree sweep with the gap at the bottom.
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
    slider.setColour (juce::Slider::textBoxTextColourId, inkColour);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::textBoxHighlightColourId, mistColour);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 90, 18);
    slider.setName (label);
    slider.setTooltip (tooltip + " Double-click to reset.");
    slider.setPopupDisplayEnabled (false, false, nullptr, 2000);
    slider.setScrollWheelEnabled (false);
    addAndMakeVisible (slider);

    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, id, slider);

    // Installed after the attachment, which brings the parameter's own conversions.
    slider.textFromValueFunction = [this] (double value) { return knobValueText (parameterId, value); };
    slider.valueFromTextFunction = [this] (const juce::String& text) { return knobValueFromText (parameterId, text); };
    slider.updateText();
}

void Knob::paint (juce::Graphics& g)
{
    if (number > 0)
    {
        g.setColour (mutedColour);
        g.setFont (font (9.0f, true));
        g.drawText ("K" + juce::String (number), 0, 0, getWidth(), 14, juce::Justification::centred, true);
    }

    g.setColour (inkColour);
    g.setFont (font (11.5f, true));
    g.drawText (label, 0, number > 0 ? 16 : 0, getWidth(), 17, juce::Justification::centred, true);
}

void Knob::parentHierarchyChanged()
{
    // The slider builds its value box with the look it can see at that moment, and a knob only
    // sees the editor's look once it has been placed in the editor: build the box again then.
    slider.sendLookAndFeelChange();
}

void Knob::resized()
{
    auto area = getLocalBounds();
    area.removeFromTop (number > 0 ? 34 : 18);
    slider.setBounds (area);
}
} // namespace nuvel::editor
