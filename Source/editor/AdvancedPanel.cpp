/*
 * Builds the details panel, whose widgets are bound to the plug-in's parameters, so the code here
 * only creates, places and paints. A table gives each knob its parameter, texts and place; the
 * constructor makes the knobs from it and resized() places them by the same index. A timer polls
 * the performer's tempo as text and repaints that text alone when it differs.
 */
#include "editor/AdvancedPanel.h"

#include "chords/PluginCore.h"
#include "editor/Style.h"

namespace nuvel::editor
{
namespace
{
struct KnobRow
{
    const char* id;
    const char* label;
    const char* tooltip;
    juce::Rectangle<int> bounds;
};

// A row's index is also its knob's index in the knobs array, so both need the same length. Columns
// are 112 wide and start 118 apart: 14, 132, 250, 368, the last ending at 480 of the panel's 490.
const KnobRow knobRows[] {
    { "strum", "STRUM TIME", "Time between notes in strum mode.", { 14, 80, 112, 120 } },
    { "gate", "GATE", "Note length in rhythmic modes.", { 132, 80, 112, 120 } },
    { "tempo", "TEMPO", "Internal tempo when host sync is off.", { 250, 80, 112, 120 } },
    { "bassLevel", "BASS LEVEL", "Level of the independent bass voice.", { 368, 80, 112, 120 } },
};

// The octave menus' first items stand for -2 octaves.
constexpr float octaveOffset = -2.0f;

// Above the sync switch, in a caption's place.
const juce::Rectangle<int> tempoArea { 18, 228, 152, 18 };
constexpr int tempoChecksPerSecond = 8;
} // namespace

// The widgets are initialised from plugin.parameters, so plugin has to stay declared before them
// in the class. Both octave menus start at -2, so one offset serves both: their third items,
// "Original" and "Root octave", stand for 0.
AdvancedPanel::AdvancedPanel (PluginCore& pluginToShow)
    : plugin (pluginToShow),
      syncSwitch (plugin.parameters, "sync", "HOST SYNC"),
      octaveMenu (plugin.parameters, "octave", { "-2 octaves", "-1 octave", "Original", "+1 octave", "+2 octaves" }, octaveOffset),
      bassOctaveMenu (plugin.parameters, "bassOctave", { "-2 octaves", "-1 octave", "Root octave" }, octaveOffset),
      keyExtensionsSwitch (plugin.parameters, "extensionsFromKey", "EXTENSIONS FROM KEY")
{
    auto& state = plugin.parameters;
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& row = knobRows[i];
        // A plug-in without this parameter leaves the slot null, and resized() leaves its place
        // empty.
        if (state.getParameter (row.id) == nullptr)
            continue;

        knobs[i] = std::make_unique<Knob> (state, row.id, row.label, row.tooltip, 0);
        addAndMakeVisible (*knobs[i]);
    }

    addAndMakeVisible (syncSwitch);
    addAndMakeVisible (octaveMenu);
    addAndMakeVisible (bassOctaveMenu);
    addAndMakeVisible (keyExtensionsSwitch);

    syncSwitch.setTooltip ("Follow the host's tempo. Switch off to use the internal tempo control.");
    octaveMenu.setTooltip ("Transpose the complete chord by octaves.");
    bassOctaveMenu.setTooltip ("Position of the bass note relative to the chord root.");
    keyExtensionsSwitch.setTooltip ("In a key or a mode, the 6, 7 and 9 pads add the scale's own sixth, seventh and ninth, "
                                    "so every note stays in the key: D minor in C major with a 7 is Dm7, G is G7.");

    // Setting the size calls resized() at once, so the knobs have to exist by now.
    setSize (490, 350);

    // The host's tempo can change at any moment; the text is repainted only when it does.
    shownTempo = tempoInForce();
    startTimerHz (tempoChecksPerSecond);
}

juce::String AdvancedPanel::tempoInForce() const
{
    const auto tempo = plugin.performer.tempo();
    // A tempo 0.05 or more from a whole number is shown with one decimal: 97.56 reads 97.6.
    const auto whole = std::abs (tempo - std::round (tempo)) < 0.05;
    return juce::String (plugin.performer.tempoIsTheHosts() ? "HOST TEMPO " : "INTERNAL TEMPO ")
         + juce::String (tempo, whole ? 0 : 1) + " BPM";
}

void AdvancedPanel::timerCallback()
{
    // Comparing the text, not the number, skips changes too small to show, and also catches a
    // switch between host and internal at the same tempo.
    if (const auto now = tempoInForce(); now != shownTempo)
    {
        shownTempo = now;
        repaint (tempoArea);
    }
}

void AdvancedPanel::paint (juce::Graphics& g)
{
    const auto left = juce::Justification::centredLeft;

    drawPanelHeading (g, "A little more control.", "PERFORMANCE DETAILS", 18, 455);
    g.drawText ("CHORD OCTAVE", 176, 228, 140, 18, left, true);
    g.drawText ("BASS OCTAVE", 326, 228, 140, 18, left, true);
    g.drawFittedText (shownTempo, tempoArea, left, 1);

    g.setColour (mutedColour);
    g.setFont (font (11.5f, false));
    g.drawFittedText ("In a key or a mode: 6, 7 and 9 from the scale, so every note stays in the key.", 250, 306, 222, 33, left, 2);

    g.setColour (lineColour);
    g.drawHorizontalLine (213, 18.0f, 472.0f);
    g.drawHorizontalLine (297, 18.0f, 472.0f);
}

void AdvancedPanel::resized()
{
    for (size_t i = 0; i < knobs.size(); ++i)
        if (knobs[i] != nullptr)
            knobs[i]->setBounds (knobRows[i].bounds);

    syncSwitch.setBounds (18, 249, 140, 33);
    octaveMenu.setBounds (176, 249, 138, 33);
    bassOctaveMenu.setBounds (326, 249, 146, 33);
    keyExtensionsSwitch.setBounds (18, 306, 220, 33);
}
} // namespace nuvel::editor
