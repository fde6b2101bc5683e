#pragma once

// The editor's visual language: a fixed palette on pale paper and one typeface. The look-and-feel,
// the widgets, the harmony pads and the canvas painting all draw with these constants, and the
// controller setup panel receives six of them as its theme, so the whole window reads as one.

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace nuvel::editor
{
inline const juce::Colour inkColour { 0xff213c33 };
inline const juce::Colour mutedColour { 0xff748378 };
inline const juce::Colour paperColour { 0xfff2f2e8 };
inline const juce::Colour surfaceColour { 0xfff8f8ef };
inline const juce::Colour lineColour { 0xffd5ddce };
inline const juce::Colour deepColour { 0xff183c31 };
inline const juce::Colour limeColour { 0xffd1f594 };
inline const juce::Colour mistColour { 0xffe4ecd9 };

/** Face colours of the harmony pads in the hardware-controller look; entry n - 1 for pad n. */
inline const std::array<juce::Colour, 8> padColours { juce::Colour (0xffc9323f), juce::Colour (0xffc9323f),
                                                      juce::Colour (0xffc9323f), juce::Colour (0xffc9323f),
                                                      juce::Colour (0xffc9323f), juce::Colour (0xffc9323f),
                                                      juce::Colour (0xffc9323f), juce::Colour (0xffc9323f) };

/** Every text of the editor is drawn with this font. */
juce::Font font (float size, bool bold);

/** The face of a light field, as a combo box has it: surface inside a line, corners of 6, within
    a component's bounds. The take roll and the pattern editor's steppers share it. */
void drawFieldFace (juce::Graphics& g, juce::Rectangle<int> bounds);

/** A pop-over's paper and heading: the headline large in ink, the caption below it in small
    muted capitals, from x on, width wide. The graphics are left with the caption's colour and
    font, for the captions of the panel's controls. */
void drawPanelHeading (juce::Graphics& g, const juce::String& headline, const juce::String& caption, int x, int width);

/** The chord display's dark face, which the learning card laid over it shares. */
void drawDisplayFace (juce::Graphics& g, juce::Rectangle<float> area);
} // namespace nuvel::editor
