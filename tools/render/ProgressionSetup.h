#pragma once

// The progression of a render: from a progression file or from the chords of a MIDI file, played
// with the progression switch on (once through, in its tonic, when no MIDI file is given), and
// written out as a progression file. Each step fails with a
// one-line message, so that a run stops before anything is rendered or written.

#include "MidiInput.h"
#include "RenderOptions.h"
#include "plugins/NuvelProcessor.h"

namespace render
{
/** Plays with the progression of a file; fails with the reason a file is refused. */
juce::Result loadProgression (NuvelProcessor& processor, const juce::File& file);

/** Plays with the chords of a MIDI file, read as a progression; fails with the reason. */
juce::Result loadProgressionFromMidi (NuvelProcessor& processor, const juce::File& file);

/** With no MIDI file to play: one pass of the instance's progression, its tonic struck at the
    render's first sample and let go where the pass ends, so that what is played is the clip of it
    the editor gives. */
TimedEvents progressionPass (const NuvelProcessor& processor, const RenderOptions& options);

/** The instance's progression as the text of a progression file; fails when it has none. */
juce::Result progressionFile (const NuvelProcessor& processor, juce::MemoryBlock& file);
} // namespace render
