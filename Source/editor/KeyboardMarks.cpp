/*
 * Paints marks over the keys of another component and writes MIDI notes as names. paint walks the
 * keyboard's visible range, takes each key's rectangle from the keyboard itself and asks the two
 * callbacks about it, so this component must share the keyboard's origin for the marks to meet the
 * keys. The tint goes down before the dot, which therefore stays visible on a key that has both.
 */
#include "editor/KeyboardMarks.h"

#include "editor/Style.h"

namespace nuvel::editor
{
KeyboardMarks::KeyboardMarks (const juce::MidiKeyboardComponent& keyboardToMark, std::function<bool (int)> holds,
                              std::function<bool (int)> gathered)
    : keyboard (keyboardToMark),
      holdsChord (std::move (holds)),
      isGathered (std::move (gathered))
{
    setInterceptsMouseClicks (false, false);
}

void KeyboardMarks::paint (juce::Graphics& g)
{
    for (int note = keyboard.getRangeStart(); note <= keyboard.getRangeEnd(); ++note)
    {
        const auto area = keyboard.getRectangleForKey (note);
        const auto black = juce::MidiMessage::isMidiNoteBlack (note);

        // A white key is tinted and dotted below the black keys that lie over its upper part.
        const auto face = black ? area : area.withTrimmedTop (area.getHeight() * keyboard.getBlackNoteLengthProportion());

        if (isGathered (note))
        {
            g.setColour (limeColour.withAlpha (0.7f));
            g.fillRect (face.reduced (1.0f));
        }

        if (holdsChord (note))
        {
            // A key 10 wide gets a dot of 4.5; from a width of about 15.6 it stays at 7.
            const auto size = juce::jmin (7.0f, area.getWidth() * 0.45f);
            const auto centre = black ? face.getCentre().translated (0.0f, face.getHeight() * 0.2f)
                                      : juce::Point<float> (face.getCentreX(), face.getBottom() - 24.0f);
            g.setColour (black ? limeColour : deepColour);
            g.fillEllipse (juce::Rectangle<float> (size, size).withCentre (centre));
        }
    }
}

juce::String keyName (int note, const nuvel::NoteSpelling& spelling)
{
    return spelling.noteName (note);
}

juce::String namesOfKeys (const std::array<std::atomic<uint64_t>, 2>& keys, const nuvel::NoteSpelling& spelling)
{
    juce::StringArray names;
    // Key 60 is bit 60 of word 0 and key 64 is bit 0 of word 1. Each test loads its word afresh.
    for (int key = 0; key < 128; ++key)
        if (((keys[(size_t) key / 64].load (std::memory_order_relaxed) >> (key % 64)) & 1u) != 0)
            names.add (keyName (key, spelling));

    return names.joinIntoString ("  ");
}
} // namespace nuvel::editor
