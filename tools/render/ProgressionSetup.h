#pragma once

// The progression of a render, once it is loaded (ProcessorSetup reads it from a progression file
// or from the chords of a MIDI file): played once through, in its tonic, when no MIDI file is
// given, and written out as a progression file. Each step fails with a one-line message, so that
// a run stops before anything is rendered or written.

#include "MidiInput.h"
#include "RenderOptions.h"
#include "plugins/NuvelProcessor.h"

namespace render
{
/** With no MIDI file to play: one pass of the instance's progression, its tonic struck at the
    render's first sample and let go where the pass ends, so that what is played is the clip of it
    the editor gives. */
TimedEvents progressionPass (const NuvelProcessor& processor, const RenderOptions& options);

/** The instance's progression as the text of a progression file; fails when it has none. */
juce::Result progressionFile (const NuvelProcessor& processor, juce::MemoryBlock& file);
} // namespace render
