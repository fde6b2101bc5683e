#pragma once

// ChordKeyboard is the playable on-screen keyboard, marking what the chord set says of each key: a
// dot on every key that holds a learned chord, and a lime tint on the notes being gathered into a
// chord while one is learned. What it marks is asked of the editor when it paints.

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>

namespace nuvel::editor
{
class ChordKeyboard : public juce::MidiKeyboardComponent
{
public:
    ChordKeyboard (juce::MidiKeyboardState& keys, std::function<bool (int)> holdsChord, std::function<bool (int)> isGathered);

    void drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour separatorColour, juce::Colour textColour) override;
    void drawBlackNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour noteFillColour) override;

private:
    void mark (int note, juce::Graphics& g, juce::Rectangle<float> area, bool black) const;

    const std::function<bool (int)> holdsChord, isGathered;
};
} // namespace nuvel::editor

namespace nuvel::editor
{
/** A key as the keyboard labels it, middle C being C4: "C4", "Eb3". */
juce::String keyName (int note);
} // namespace nuvel::editor
