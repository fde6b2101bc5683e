#pragma once

// The one typeface of every controller surface and of the instrument's editor, reached through a
// single function so that the framework-version switch lives in one place: JUCE 8 builds fonts
// from FontOptions, JUCE 7 only from the name, height and style. Where "Helvetica Neue" is not
// installed the framework falls back to its default sans-serif face.

#include <juce_graphics/juce_graphics.h>

namespace instruments::ui
{
inline juce::Font controllerFont (float height, bool bold)
{
    const auto style = bold ? juce::Font::bold : juce::Font::plain;
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions ("Helvetica Neue", height, style));
#else
    return juce::Font ("Helvetica Neue", height, style);
#endif
}
} // namespace instruments::ui
