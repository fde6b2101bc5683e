#pragma once

// Small widgets that bind the framework's stock controls to one parameter each through the
// framework's attachments, so they follow automation, preset loads and controller actions by
// themselves and a user's change reaches the host as one complete gesture:
// - ButtonRow: a row of text buttons of which one at a time is lit, bound to nothing (the pattern
//   editor's rates, strums and ratchets); ChoiceStrip and MotionStrip are rows bound to parameters;
// - ChoiceStrip: a row of text buttons, one per choice (the engine selector);
// - MotionStrip: the performance modes and, last, the pattern, bound to "mode" and "pattern";
// - ParameterMenu: a combo box for a choice or a stepped parameter, whose first item may stand
//   for a value other than 0;
// - KeyModeMenu: the key mode and its scale in one combo box, written as both parameters;
// - ParameterSwitch: a toggle for a bool parameter;
// - Canvas: a plain component painting through a callback, the editor's design surface;
// - TimedNotice: a notice beside a control (what became of a file), put away after a moment
//   unless it lasts; its owner counts the ticks and repaints.

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace nuvel::editor
{
class ButtonRow : public juce::Component
{
public:
    /** Each button is named prefix, a space and its item; dark selects the style used inside the
        chord display. */
    ButtonRow (const juce::String& prefix, const juce::StringArray& items, bool dark);

    /** Lights the button of this index alone; -1 lights none. */
    void select (int index);

    /** A button's tooltip, in place of its text. */
    void setButtonTooltip (int index, const juce::String& tooltip);
    /** The same tooltip for every button. */
    void setTooltip (const juce::String& tooltip);

    /** A button was clicked, by its index. The row's lit button is the owner's to change. */
    std::function<void (int index)> onChoose;

    void resized() override;

protected:
    std::vector<std::unique_ptr<juce::TextButton>> buttons;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonRow)
};

class ChoiceStrip : public ButtonRow
{
public:
    ChoiceStrip (juce::AudioProcessorValueTreeState& state, const char* id, const juce::StringArray& items, bool dark);

private:
    std::unique_ptr<juce::ParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceStrip)
};

class MotionStrip : public ButtonRow
{
public:
    /** The modes' texts, then "PATTERN". While the pattern switch is on PATTERN is lit, otherwise
        the mode; choosing a mode switches the pattern off. */
    MotionStrip (juce::AudioProcessorValueTreeState& state, const juce::StringArray& modeItems);

private:
    void showCurrent();

    const int modeCount;
    int mode = 0;
    bool patternOn = false;
    std::unique_ptr<juce::ParameterAttachment> modeAttachment, patternAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MotionStrip)
};

class ParameterMenu : public juce::ComboBox
{
public:
    /** offset is the parameter value of the first item, e.g. -3 for the inversions -3..+3. */
    ParameterMenu (juce::AudioProcessorValueTreeState& state, const char* id, const juce::StringArray& items, float offset);

private:
    std::unique_ptr<juce::ParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterMenu)
};

class KeyModeMenu : public juce::ComboBox
{
public:
    /** Chromatic, the major and minor keys, then every other scale; keyModeItems are the key
        modes' texts and scaleItems the scales' (the first, the key mode's own, unused). */
    KeyModeMenu (juce::AudioProcessorValueTreeState& state, const juce::StringArray& keyModeItems, const juce::StringArray& scaleItems);

private:
    void showCurrent();

    juce::RangedAudioParameter& keyMode;
    juce::RangedAudioParameter& scale;
    std::unique_ptr<juce::ParameterAttachment> keyModeAttachment, scaleAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyModeMenu)
};

class ParameterSwitch : public juce::ToggleButton
{
public:
    ParameterSwitch (juce::AudioProcessorValueTreeState& state, const char* id, const juce::String& label);

private:
    juce::AudioProcessorValueTreeState::ButtonAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterSwitch)
};

class Canvas : public juce::Component
{
public:
    std::function<void (juce::Graphics&)> onPaint;

    void paint (juce::Graphics& g) override;
};

/** How often the editor and its pop-overs look at the plug-in, a timer's ticks a second. */
constexpr int refreshRateHz = 24;

class TimedNotice
{
public:
    const juce::String& text() const noexcept { return shown; }

    /** Shows a text: until replaced (lasting), or for three seconds of ticks; an empty one puts
        the notice away. True when the text shown changed, for the owner to repaint. */
    bool set (const juce::String& text, bool lasting);

    /** One tick gone: true when the notice's time ran out with it, and it has been put away. */
    bool tick();

private:
    static constexpr int ticksShown = 3 * refreshRateHz;

    juce::String shown;
    int ticksLeft = 0;
};

/** Sets a parameter to a real value as one complete host gesture, even when it already has it. */
void setAsCompleteGesture (juce::AudioProcessorValueTreeState& state, const char* id, float realValue);

/** Moves a mark (the selection, the light on what plays) from one part of owner to another, -1
    none, repainting only the part it leaves and the part it reaches, which areaOf gives. */
void moveMark (juce::Component& owner, int& mark, int to, juce::Rectangle<int> (*areaOf) (int));

/** A control that does nothing now (a setting the step or chord selected does not use) is shown
    faded and takes no clicks. */
void setUsed (juce::Component& control, bool used);
} // namespace nuvel::editor
