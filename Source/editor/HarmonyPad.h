#pragma once

// HarmonyPad is one of the eight large pads of the harmony panel, mirroring the action pads of a
// hardware controller: pads 1-4 choose a chord type (and switch the key mode to Chromatic), pads
// 5-8 select one chord extension exclusively or clear it. The pad's lit state follows its
// parameter through an attachment; what no attachment reports (the key mode for a chord pad's
// look, the controller profile for the red hardware look) is picked up by refresh, which the
// editor's timer calls and which repaints the pad only when its look changed.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class PluginCore;

namespace nuvel::editor
{
class HarmonyPad : public juce::Button
{
public:
    /** Pad padNumber (1..8) of the controls table: a chord type or an extension. */
    HarmonyPad (PluginCore& plugin, int padNumber);

    /** Drawn lit: a chord pad only while the key mode is Chromatic, as only then does its type sound. */
    bool looksSelected() const;

    /** Repaints the pad when it would look otherwise than it did at the last call. */
    void refresh();

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    /** The red pads of the controller whose setup is active. */
    bool looksLikeHardware() const;

    PluginCore& plugin;
    juce::AudioProcessorValueTreeState& parameters;
    const int padNumber;
    const juce::String label;
    const int chordType; // the "chord" choice index of a chord pad, -1 for an extension pad
    std::unique_ptr<juce::ParameterAttachment> attachment;
    bool shownSelected = false, shownHardware = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarmonyPad)
};
} // namespace nuvel::editor
