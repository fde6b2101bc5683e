#pragma once

// Knob is the captioned rotary control of one continuous parameter: the editor's eight sound
// knobs and the details panel's four. It binds a framework slider to the parameter through a
// slider attachment (so it follows automation, presets and controller knobs, and a double-click
// returns to the default) and shows and parses values in the units a player reads.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace nuvel::editor
{
/** The knob's value text for a parameter, in milliseconds, seconds, dB, BPM or percent. */
juce::String knobValueText (const juce::String& parameterId, double value);

/** The parameter value of typed text; units after the number are optional. */
double knobValueFromText (const juce::String& parameterId, const juce::String& text);

class Knob : public juce::Component
{
public:
    /** number is the controller knob drawn as "K1".."K8" above the label; 0 draws none. */
    Knob (juce::AudioProcessorValueTreeState& state, const char* id, const juce::String& labelText,
          const juce::String& tooltip, int knobNumber);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;

private:
    const juce::String label;
    const juce::String parameterId;
    const int number;
    juce::Slider slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace nuvel::editor
