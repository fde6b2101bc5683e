/*
 * Lets the framework draw each key first and then paints the marks over it, so a tint or dot is
 * not covered by the key's own face. Both marks are asked for by note number at every paint, so a
 * change in the answers shows only after a repaint.
 */
#include "editor/ChordKeyboard.h"

#include "editor/Style.h"
#include "engine/ChordNames.h"

namespace nuvel::editor
{
ChordKeyboard::ChordKeyboard (juce::MidiKeyboardState& keys, std::function<bool (int)> holds, std::function<bool (int)> gathered)
    : juce::MidiKeyboardComponent (keys, juce::MidiKeyboardComponent::horizontalKeyboard),
      holdsChord (std::move (holds)),
      isGathered (std::move (gathered))
{
}

void ChordKeyboard::drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                                   juce::Colour separatorColour, juce::Colour textColour)
{
    juce::MidiKeyboardComponent::drawWhiteNote (note, g, area, isDown, isOver, separatorColour, textColour);
    mark (note, g, area, false);
}

void ChordKeyboard::drawBlackNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                                   juce::Colour noteFillColour)
{
    juce::MidiKeyboardComponent::drawBlackNote (note, g, area, isDown, isOver, noteFillColour);
    mark (note, g, area, true);
}

void ChordKeyboard::mark (int note, juce::Graphics& g, juce::Rectangle<float> area, bool black) const
{
    if (isGathered (note))
    {
        g.setColour (limeColour.withAlpha (0.7f));
        g.fillRect (area.reduced (1.0f));
    }

    // A dot low on a white key, above the octave's label; in the middle of a black key's face.
    if (holdsChord (note))
    {
        // The dot shrinks with narrow keys: a key 10 pixels wide gets 4.5, and from about 15.6
        // pixels on it stays at 7.
        const auto size = juce::jmin (7.0f, area.getWidth() * 0.45f);
        const auto centre = black ? area.getCentre().translated (0.0f, area.getHeight() * 0.2f)
                                  : juce::Point<float> (area.getCentreX(), area.getBottom() - 24.0f);
        g.setColour (black ? limeColour : deepColour);
        g.fillEllipse (juce::Rectangle<float> (size, size).withCentre (centre));
    }
}
} // namespace nuvel::editor

namespace nuvel::editor
{
juce::String keyName (int note)
{
    // Whole division gives the octave: 60 / 12 - 1 is 4, so note 60 is C4, and notes 0 to 11 fall
    // in octave -1.
    return juce::String (nuvel::pitchClassName (note)) + juce::String (note / 12 - 1);
}
} // namespace nuvel::editor
