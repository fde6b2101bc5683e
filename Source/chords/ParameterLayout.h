#pragma once

// The host parameters of both plug-ins, built in the order of the identifier table: kinds,
// display names, ranges, steps, skews, defaults and choice labels, and for each parameter added
// after the first 51 the value a state saved before it existed gives it.

#include <juce_audio_processors/juce_audio_processors.h>

/** Nuvel's parameters in the order of the identifier table; without the sound parameters for
    Nuvel Chords, which makes no sound. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (bool withSound);

/** The texts of a choice parameter (see choices::table): the host's, or the editor's. */
juce::StringArray choiceTexts (const char* id, bool forEditor);

/** The value a parameter added after the first 51 (a row from parameterTable::firstAddedRow on)
    takes in a state saved before it existed. */
float valueSavedBefore (size_t row);
