/*
    One line of the controller setup panel for one binding slot: its label, the MIDI source it
    is bound to (marked when it collides with something), Learn and Clear and, on knob rows, the
    encoder format and the pickup switch. The row edits the controller map directly, keeps no copy
    of the binding and tells its panel through a callback when it changed something; the panel
    calls refresh on every tick, so changes made by the audio thread show within one tick.
    Message thread only.
*/

#pragma once

#include "ControllerMap.h"
#include "ControllerTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace instruments::ui
{
class ControllerRow : public juce::Component
{
public:
    ControllerRow (ControllerMap& map, ControllerTheme theme, int slot, const juce::String& label,
                   std::function<void()> onChange);

    void refresh();

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    bool isKnobRow() const noexcept;
    bool isWaiting() const;
    void storeBinding (const ControllerMap::Binding& binding);

    ControllerMap& map;
    const ControllerTheme theme;
    const int slot;
    const juce::String label;
    const std::function<void()> onChange;

    juce::Label sourceLabel;
    juce::TextButton learnButton { "Learn" };
    juce::TextButton clearButton { "Clear" };
    juce::ComboBox formatBox;
    juce::ToggleButton pickupToggle { "Pickup" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControllerRow)
};
} // namespace instruments::ui
