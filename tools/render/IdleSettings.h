#pragma once

// Settings given with --set that change nothing in the mode the instrument ends up in: a scale
// while the key mode is Chromatic, a strum time outside Strum, the tempo while sync follows the
// host's, and the like. Each is named with the reason, so that a render that sounds as if a
// setting were ignored says why; the render goes on.

#include "plugins/NuvelProcessor.h"
#include "RenderOptions.h"

namespace render
{
/** One line for each identifier given with --set (once, with the last value given) that has no
    effect with the processor as it is set up now and the host the options describe. */
juce::StringArray idleSettings (NuvelProcessor& processor, const RenderOptions& options);
} // namespace render
