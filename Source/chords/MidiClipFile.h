#pragma once

// A clip as a standard MIDI file, the one writer of every MIDI file Nuvel makes: the takes the
// editor offers and nuvel-render's --midi-output.

#include "performer/Takes.h"

#include <juce_core/juce_core.h>

/** Type 1, 960 ticks per quarter note, one track: the time signature and the first tempo at its
    start, each tempo change at its tick, each chord's name as a marker where the chord begins, the
    notes on the channels they were played on. The same clip always gives the same bytes. */
juce::MemoryBlock midiFileOf (const nuvel::Clip& clip);
