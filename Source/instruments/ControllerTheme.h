/*
    The six colours the controller setup panel and its rows paint with.
    The instrument's editor fills it from its own palette and passes it by
    value, so the panel stays free of any one instrument's look.
*/

#pragma once

#include <juce_graphics/juce_graphics.h>

namespace instruments::ui
{
struct ControllerTheme
{
    juce::Colour paper, surface, ink, muted, line, deep;
};
} // namespace instruments::ui
