#pragma once

// AdvancedPanel holds the performance details that do not fit the main window: strum time, gate,
// internal tempo, host sync, chord octave, bass octave and bass level (Nuvel Chords, which makes
// no sound, has no bass level), and whether the extensions come from the key. Above the sync
// switch it says which tempo plays, the host's or the internal one, and how fast. The editor
// builds a new one for every click on "DETAILS  +" and shows it in a pop-over; all its widgets
// are bound to parameters, so nothing needs saving when it closes.

#include "editor/Knob.h"
#include "editor/Widgets.h"

#include <array>
#include <memory>

class PluginCore;

namespace nuvel::editor
{
class AdvancedPanel : public juce::Component,
                      public juce::Timer
{
public:
    explicit AdvancedPanel (PluginCore& plugin);

    /** Which tempo plays and how fast, as the panel says it: "HOST TEMPO 100 BPM". */
    juce::String tempoInForce() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Follows the tempo in force. */
    void timerCallback() override;

private:
    PluginCore& plugin;
    juce::String shownTempo;
    std::array<std::unique_ptr<Knob>, 4> knobs;
    ParameterSwitch syncSwitch;
    ParameterMenu octaveMenu;
    ParameterMenu bassOctaveMenu;
    ParameterSwitch keyExtensionsSwitch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedPanel)
};
} // namespace nuvel::editor
