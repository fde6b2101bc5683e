/*
 * Draws the faces and headings the editor's panels share, in the palette of Style.h and the
 * typeface of the controller instruments. The functions paint straight into the caller's graphics
 * and leave its colour and font changed.
 */
#include "editor/Style.h"

#include "instruments/ControllerFont.h"

namespace nuvel::editor
{
juce::Font font (float size, bool bold)
{
    return instruments::ui::controllerFont (size, bold);
}

void drawFieldFace (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    // A line one pixel wide is centred on its path, so the half-pixel inset lands it on whole
    // pixels within the bounds.
    const auto face = bounds.toFloat().reduced (0.5f);
    g.setColour (surfaceColour);
    g.fillRoundedRectangle (face, 6.0f);
    g.setColour (lineColour);
    g.drawRoundedRectangle (face, 6.0f, 1.0f);
}

void drawPanelHeading (juce::Graphics& g, const juce::String& headline, const juce::String& caption, int x, int width)
{
    // This fills the whole clip region, not just the heading's width, so a panel must draw its own
    // content after this call.
    g.fillAll (paperColour);

    g.setColour (inkColour);
    g.setFont (font (21.0f, true));
    g.drawText (headline, x, 15, width, 29, juce::Justification::centredLeft, true);

    g.setColour (mutedColour);
    g.setFont (font (10.5f, true));
    g.drawText (caption, x, 47, width, 18, juce::Justification::centredLeft, true);
}

void drawDisplayFace (juce::Graphics& g, juce::Rectangle<float> area)
{
    // The gradient runs from the top left corner to the bottom right, tied to area, so it
    // stretches with the display.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff244b3e), area.getX(), area.getY(),
                                             juce::Colour (0xff17392f), area.getRight(), area.getBottom(), false));
    g.fillRoundedRectangle (area, 9.0f);

    g.setColour (juce::Colour (0xff102b24));
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, area.getWidth() - 1.0f, area.getHeight() - 1.0f, 9.0f, 1.0f);
}
} // namespace nuvel::editor
