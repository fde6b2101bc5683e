/*
 * Builds, lights and draws one pad from its row of the controls table. Parameter changes arrive
 * through the attachment, which sets the toggle state, while a click goes the other way, into the
 * plugin or the parameter. What is drawn is worked out by looksSelected and looksLikeHardware,
 * which join the toggle state with the key mode and the controller profile. refresh compares their
 * answers with the last ones recorded, so it has to be called repeatedly for changes in those two
 * to show.
 */
#include "editor/HarmonyPad.h"

#include "chords/Controls.h"
#include "chords/PluginCore.h"
#include "editor/Style.h"
#include "editor/Widgets.h"

namespace nuvel::editor
{
HarmonyPad::HarmonyPad (PluginCore& pluginToControl, int number)
    : juce::Button ("Pad " + juce::String (number) + " " + controls::pads[(size_t) number - 1].label),
      plugin (pluginToControl),
      parameters (pluginToControl.parameters),
      padNumber (number),
      label (controls::pads[(size_t) number - 1].label),
      chordType (controls::pads[(size_t) number - 1].chordType)
{
    const auto& pad = controls::pads[(size_t) padNumber - 1];
    const auto isChordPad = chordType >= 0;
    setTooltip ("Chord pad " + juce::String (padNumber) + ": " + label
                + (isChordPad ? " chord. Keys continue to choose the root."
                              : ". Choose one extension. Tap the selected pad again to clear."));

    attachment = std::make_unique<juce::ParameterAttachment> (*parameters.getParameter (pad.parameterId), [this] (float value)
    {
        // A chord pad's parameter holds a choice index, so with chordType 2 a value of 2.0 lights
        // the pad and 1.0 does not; an extension pad is simply on above 0.5. Without
        // dontSendNotification, following the parameter would count as a click and run onClick.
        setToggleState (chordType < 0 ? value > 0.5f : juce::roundToInt (value) == chordType, juce::dontSendNotification);
    });

    onClick = [this, extension = pad.extension]
    {
        if (chordType < 0)
        {
            plugin.selectExtension (extension);
            return;
        }

        // Key mode first: in a major or minor key the chord type would not decide the chord.
        setAsCompleteGesture (parameters, "keyMode", 0.0f);
        attachment->setValueAsCompleteGesture ((float) chordType);
    };

    // Runs the callback above once, so the toggle state is right before the look is recorded for
    // refresh to compare with.
    attachment->sendInitialUpdate();
    shownSelected = looksSelected();
    shownHardware = looksLikeHardware();
}

bool HarmonyPad::looksSelected() const
{
    // For a chord pad the toggle state says only that its type is the chosen one; the key mode
    // must also be at index 0, the value onClick sets.
    return getToggleState() && (chordType < 0 || plugin.value ("keyMode") < 0.5f);
}

bool HarmonyPad::looksLikeHardware() const
{
    // Its setup, or a saved profile of the same name.
    return plugin.controllerMap.profileName() == instruments::ControllerMap::akaiProfileName;
}

void HarmonyPad::refresh()
{
    const auto selected = looksSelected();
    const auto hardware = looksLikeHardware();
    if (selected == shownSelected && hardware == shownHardware)
        return;

    shownSelected = selected;
    shownHardware = hardware;
    repaint();
}

void HarmonyPad::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The controller whose pads are red: the pads take on its look while its setup is active.
    const auto hardware = looksLikeHardware();
    const auto padColour = padColours[(size_t) (padNumber - 1)];
    const auto selected = looksSelected();
    const auto focused = hasKeyboardFocus (true);

    // The inset leaves room for the widest outline: 2.5 drawn on the edge reaches 1.25 outside the
    // area.
    const auto area = getLocalBounds().toFloat().reduced (1.5f);

    g.setColour (inkColour.withAlpha (0.11f));
    g.fillRoundedRectangle (area.translated (0.0f, 2.0f), 8.0f);

    juce::Colour face, outline;
    if (hardware)
    {
        // darker divides each channel by 1 plus the amount: at rest 0.59 keeps about 63% of the
        // colour, under the mouse 0.34 keeps about 75%, and 0 leaves it whole.
        face = padColour.darker (down || selected ? 0.0f : (highlighted ? 0.34f : 0.59f));
        outline = padColour.brighter (selected ? 0.17f : 0.0f);
    }
    else
    {
        face = down || selected ? deepColour : (highlighted ? mistColour : surfaceColour);
        outline = selected ? deepColour : lineColour;
    }

    g.setColour (face);
    g.fillRoundedRectangle (area, 8.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (area, 8.0f, selected || focused ? 2.5f : 1.3f);

    const auto textColour = down || selected || hardware ? paperColour : inkColour;
    g.setColour (textColour);
    g.setFont (font (9.0f, true));
    g.drawText ("PAD " + juce::String (padNumber), 11, 9, getWidth() - 22, 13, juce::Justification::centredLeft, true);

    g.setColour (textColour.withAlpha (selected ? 1.0f : 0.23f));
    g.fillEllipse ((float) getWidth() - 16.0f, 13.0f, 4.0f, 4.0f);

    const auto local = getLocalBounds();
    g.setColour (textColour);
    g.setFont (font (22.0f, true));
    // The limits keep the text box from turning negative on a small pad: a height of 30 would give
    // 30 - 39 = -9.
    g.drawFittedText (label, local.getX() + 7, local.getY() + 27, juce::jmax (getWidth() - 14, 0),
                      juce::jmax (getHeight() - 39, 0), juce::Justification::centred, 1);
}
} // namespace nuvel::editor
