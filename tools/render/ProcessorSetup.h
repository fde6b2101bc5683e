#pragma once

// Sets the processor up the way a host does before playing: restore a saved state, switch to a
// factory program, play with the chord set, pattern or progression of a file, set parameters
// through their normalised values with notification, and save the state. Every step checks its
// input against the processor itself and fails with a one-line message, so that a run stops
// before anything is rendered or written.

#include "plugins/NuvelProcessor.h"
#include "RenderOptions.h"

namespace render
{
/** Fails for a missing or unreadable file and for data that is not a saved Nuvel state. */
juce::Result loadState (NuvelProcessor& processor, const juce::File& file);

/** Plays with the chord set of a file, custom chords on; fails with the reason a file is refused. */
juce::Result loadChordSet (NuvelProcessor& processor, const juce::File& file);

/** Plays every chord with the pattern of a file, the pattern switch on; fails with the reason a
    file is refused. */
juce::Result loadPattern (NuvelProcessor& processor, const juce::File& file);

/** Plays with the progression of a file, the progression switch on where the instrument has it;
    fails with the reason a file is refused. */
juce::Result loadProgression (NuvelProcessor& processor, const juce::File& file);

/** Plays with the chords of a MIDI file, read as a progression; fails with the reason. */
juce::Result loadProgressionFromMidi (NuvelProcessor& processor, const juce::File& file);

/** Accepts the index 0..11, or a preset's name with or without its number, in any case. */
juce::Result selectPreset (NuvelProcessor& processor, const juce::String& indexOrName);

/** Fails for an unknown identifier, a value outside the parameter's range, or a fraction where
    the parameter takes whole numbers (choices, switches, integers, whole-step floats). */
juce::Result applySettings (NuvelProcessor& processor, const std::vector<ParameterSetting>& settings);

juce::MemoryBlock saveState (NuvelProcessor& processor);

juce::StringArray presetNames (NuvelProcessor& processor);

/** A number in its shortest form: 40, 0.002, 96.5. */
juce::String numberText (double value);
} // namespace render
