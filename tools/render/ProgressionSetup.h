#pragma once

// The progression of a render: from a progression file or from the chords of a MIDI file, played
// with the progression switch on, and written out as a progression file. Each step fails with a
// one-line message, so that a run stops before anything is rendered or written.

#include "plugins/NuvelProcessor.h"

namespace render
{
/** Plays with the progression of a file; fails with the reason a file is refused. */
juce::Result loadProgression (NuvelProcessor& processor, const juce::File& file);

/** Plays with the chords of a MIDI file, read as a progression; fails with the reason. */
juce::Result loadProgressionFromMidi (NuvelProcessor& processor, const juce::File& file);

/** The instance's progression as the text of a progression file; fails when it has none. */
juce::Result progressionFile (const NuvelProcessor& processor, juce::MemoryBlock& file);
} // namespace render
