#pragma once

// The editor's private implementation: every widget of the window on the design canvas, the
// look-and-feel they draw with, and the state of the level meter. It is shared only by the
// editor's own sources (construction and refresh, painting).

#include "EditorHarmonyPad.h"
#include "EditorKnob.h"
#include "EditorLookAndFeel.h"
#include "EditorPopOver.h"
#include "EditorWidgets.h"
#include "PluginEditor.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <memory>

struct NuvelEditor::Impl
{
    static constexpr int designWidth = 1120;
    static constexpr int designHeight = 820;
    static constexpr int meterSegments = 16;

    Impl (NuvelEditor& editor, NuvelProcessor& processor);
    ~Impl();

    void update();
    void layout();
    void paint (juce::Graphics& g);
    void drawScreen (juce::Graphics& g);

    /** The dark chord display, the one region repainted on every tick. */
    static juce::Rectangle<int> screenArea() { return { 404, 121, 305, 416 }; }

    NuvelEditor& editor;
    NuvelProcessor& processor;

    // Declared before every widget, so that it outlives them.
    nuvel::editor::NuvelLookAndFeel lookAndFeel;
    nuvel::editor::Canvas content;

    nuvel::editor::ParameterMenu chordMenu;
    nuvel::editor::ChoiceStrip engineStrip;
    nuvel::editor::ChoiceStrip modeStrip;
    nuvel::editor::ParameterMenu keyMenu, keyModeMenu, inversionMenu, rateMenu, spreadMenu;
    nuvel::editor::ParameterSwitch voiceLeadSwitch, holdSwitch, bassSwitch;

    juce::ComboBox presetBox;
    juce::TextButton previousButton { "<" };
    juce::TextButton nextButton { ">" };
    juce::TextButton allOffButton { "ALL OFF" };
    juce::TextButton midiButton { "MIDI" };
    juce::TextButton detailsButton { "DETAILS  +" };

    std::array<std::unique_ptr<nuvel::editor::HarmonyPad>, 8> pads;
    std::array<std::unique_ptr<nuvel::editor::Knob>, 8> knobs;
    juce::MidiKeyboardComponent keyboard;
    juce::TooltipWindow tooltipWindow;
    nuvel::editor::PopOver popOver;

    float meterLevel = 0.0f;

private:
    void stepPreset (int step);
    void allOff();
    void openDetails();
    void openControllerSetup();
    juce::Rectangle<int> editorAreaOf (const juce::Component& button) const;
};
