#pragma once

// Texts the editor's panels write the same way: a name the engine gives as UTF-8, a length in
// beats, an octave move, the minus sign they are written with (U+2212, not a hyphen), and what
// a file put in place tells.

#include <juce_core/juce_core.h>

#include <string>

namespace nuvel::editor
{
/** A text of the engine's (a chord's name, a numeral), which is UTF-8. */
juce::String textOf (const std::string& text);

/** "1 beat", "4 beats". */
juce::String beatsText (int beats);

/** The minus sign of the editor's numbers and buttons. */
juce::String minusSign();

/** An octave move as a signed number: "+1", "0", "−2". */
juce::String octaveText (int octaves);

/** What a file put in place tells: "Playing the chord set Blue." for the noun "chord set". */
juce::String playingText (const juce::String& noun, const juce::String& name);
} // namespace nuvel::editor
