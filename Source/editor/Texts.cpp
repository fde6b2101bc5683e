/*
 * Builds short display strings without keeping any state; each function stands alone, except that
 * octaveText takes its sign from minusSign.
 */
#include "editor/Texts.h"

namespace nuvel::editor
{
juce::String textOf (const std::string& text)
{
    return juce::String::fromUTF8 (text.c_str());
}

juce::String beatsText (int beats)
{
    return juce::String (beats) + (beats == 1 ? " beat" : " beats");
}

juce::String minusSign()
{
    return juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
}

juce::String octaveText (int octaves)
{
    // The sign is joined to the negated number, so -2 becomes minusSign() followed by "2".
    return octaves > 0 ? "+" + juce::String (octaves) : (octaves < 0 ? minusSign() + juce::String (-octaves) : juce::String ("0"));
}

juce::String playingText (const juce::String& noun, const juce::String& name)
{
    return "Playing the " + noun + " " + name + ".";
}
} // namespace nuvel::editor
