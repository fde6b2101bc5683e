#pragma once

// The one typeface of every controller surface and of the instrument's editor, reached through a
// single function so that the framework-version switch lives in one place: JUCE 8 builds fonts
// from FontOptions, JUCE 7 only from the name, height and style.

#include <juce_graphics/juce_graphics.h>

namespace instruments::ui
{
inline juce::Font controllerFont (float height, bool bold)
{
    // Where "Helvetica Neue" is not installed (on Linux, as a rule) the framework's fallback
    // for an unknown name drops the style, and every text would lose its weight; the system's
    // sans-serif family keeps bold text bold.
    static const auto typeface = juce::Font::findAllTypefaceNames().contains ("Helvetica Neue")
                                     ? juce::String ("Helvetica Neue")
                                     : juce::Font::getDefaultSansSerifFontName();

    const auto style = bold ? juce::Font::bold : juce::Font::plain;
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (typeface, height, style));
#else
    return juce::Font (typeface, height, style);
#endif
}
} // namespace instruments::ui
