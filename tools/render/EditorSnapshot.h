#pragma once

// A picture of the instrument's editor as a host would open it for the current settings: the
// editor is created through the processor, painted into an image of its own size and encoded as
// PNG. Painting needs a display connection (a real or virtual X server on Linux); without one
// this fails with a message instead of the framework failing later in the window system.

#include "plugins/NuvelProcessor.h"

namespace render
{
juce::Result snapshotEditor (NuvelProcessor& processor, juce::MemoryBlock& png);
} // namespace render
