#pragma once

// NuvelLookAndFeel draws the framework's stock buttons, toggles, combo boxes and rotary sliders in
// the editor's palette. The editor sets it on itself, so every child inherits it, the pop-over
// panels included; everything it does not override keeps the framework's drawing, which sees the
// colour ids the constructor installs.

#include <juce_gui_basics/juce_gui_basics.h>

namespace nuvel::editor
{
class NuvelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    NuvelLookAndFeel();

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonWidth, int buttonHeight, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                           float startAngle, float endAngle, juce::Slider& slider) override;
    juce::Label* createSliderTextBox (juce::Slider& slider) override;
};

/** A button whose component property of this name is true is drawn in the dark style used
    inside the chord display; an absent property counts as false. */
inline constexpr const char* darkProperty = "dark";
} // namespace nuvel::editor
