#pragma once

// AdvancedPanel holds the performance details that do not fit the main window: strum time, gate,
// internal tempo, host sync, chord octave, bass octave and bass level (Nuvel Chords, which makes
// no sound, has no bass level), and whether the extensions come from the key. The editor builds a new
// one for every click on "DETAILS  +" and shows it in a pop-over; all its widgets are bound to
// parameters, so nothing needs saving when it closes.

#include "editor/Knob.h"
#include "editor/Widgets.h"

#include <array>
#include <memory>

namespace nuvel::editor
{
class AdvancedPanel : public juce::Component
{
public:
    explicit AdvancedPanel (juce::AudioProcessorValueTreeState& state);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    std::array<std::unique_ptr<Knob>, 4> knobs;
    ParameterSwitch syncSwitch;
    ParameterMenu octaveMenu;
    ParameterMenu bassOctaveMenu;
    ParameterSwitch keyExtensionsSwitch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedPanel)
};
} // namespace nuvel::editor
